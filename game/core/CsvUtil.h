// Reads the game's comma-separated tables into records, matching columns to members
// by name (ignoring case), and writes records back.
//
// A record type describes its members once:
//   struct MissionCsv {
//     int id = 0;
//     int typeId = 0;
//     std::string desc;
//     static void DescribeCsv(core::CsvSchema<MissionCsv>& s) {
//       s.Field("id", &MissionCsv::id).Field("typeId", &MissionCsv::typeId).Field("desc", &MissionCsv::desc);
//     }
//   };
//   auto rows = CsvUtil::LoadObjects<MissionCsv>(reader, true);   // nothing on a bad value
//
// Reading: the first line names the columns (cells are trimmed, white space inside is
// removed, a cell beginning with "#" is ignored). Each later line becomes a record when
// it sets at least one member; a property of the name is set first, then a field of
// the name. Values are converted with invariant rules (integers: optional white space
// and sign, decimal digits); a value that does not convert ends the load with an error
// line and no list. Writing covers the public fields (static ones included) in the
// order they were described.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/platform/Files.h"
#include "game/core/Format.h"
#include "game/core/LineReader.h"

namespace core {

class CsvConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Text to value with the invariant rules; throws CsvConversionError.
std::int64_t ParseCsvInteger(std::string_view text, std::int64_t min, std::int64_t max);
double ParseCsvFloat(std::string_view text);
bool ParseCsvBool(std::string_view text);

template <class M>
M ParseCsvValue(const std::string& text) {
  if constexpr (std::is_same_v<M, std::string>) {
    return text;
  } else if constexpr (std::is_same_v<M, bool>) {
    return ParseCsvBool(text);
  } else if constexpr (std::is_integral_v<M>) {
    return static_cast<M>(ParseCsvInteger(text, static_cast<std::int64_t>(std::numeric_limits<M>::min()),
                                          static_cast<std::int64_t>(std::numeric_limits<M>::max())));
  } else if constexpr (std::is_floating_point_v<M>) {
    return static_cast<M>(ParseCsvFloat(text));
  } else if constexpr (std::is_enum_v<M>) {
    using U = std::underlying_type_t<M>;
    return static_cast<M>(ParseCsvValue<U>(text));
  } else {
    static_assert(sizeof(M) == 0, "no CSV conversion for this member type");
  }
}

template <class M>
std::string CsvValueText(const M& value) {
  if constexpr (std::is_same_v<M, std::string>)
    return value;
  else
    return FormatArg(value).Render("");
}

enum class CsvAccess { Public, NonPublic };

template <class T>
class CsvSchema {
 public:
  using Setter = std::function<void(T&, const std::string&)>;
  using Getter = std::function<std::string(const T&)>;
  struct Member {
    std::string name;
    Setter set;  // empty for static fields (never read)
  };
  struct Written {
    std::string name;
    Getter get;
  };

  template <class M>
  CsvSchema& Field(std::string name, M T::*member, CsvAccess access = CsvAccess::Public) {
    fields.push_back({name, [member](T& t, const std::string& v) { t.*member = ParseCsvValue<M>(v); }});
    if (access == CsvAccess::Public)
      written.push_back({std::move(name), [member](const T& t) { return CsvValueText(t.*member); }});
    return *this;
  }
  // A public static field: written with every record, never read.
  template <class M>
  CsvSchema& StaticField(std::string name, const M* variable) {
    written.push_back({std::move(name), [variable](const T&) { return CsvValueText(*variable); }});
    return *this;
  }
  // A property: set through `set`, never written.
  template <class M>
  CsvSchema& Property(std::string name, std::function<void(T&, M)> set) {
    properties.push_back(
        {std::move(name), [set](T& t, const std::string& v) { set(t, ParseCsvValue<M>(v)); }});
    return *this;
  }

  std::vector<Member> properties;
  std::vector<Member> fields;
  std::vector<Written> written;
};

bool CsvNamesEqual(std::string_view a, std::string_view b);
void CsvWarn(std::string_view format, std::string_view line);
void CsvError(std::string_view what, std::string_view why);

class CsvUtil {
 public:
  // Characters that make a written value be wrapped in double quotes.
  static constexpr char quotedChars[] = {',', ';'};

  template <class T>
  static std::optional<std::vector<T>> LoadObjects(LineReader& rdr, bool strict);
  template <class T>
  static std::optional<std::vector<T>> LoadObjects(const std::string& filename, bool strict);
  // Fills one record from "name,value" lines; false when a value did not convert.
  template <class T>
  static bool LoadObject(LineReader& rdr, T& destObject);
  template <class T>
  static bool LoadObject(const std::string& filename, T& destObject);

  template <class T>
  static void SaveObject(const T& obj, std::ostream& w);
  template <class T>
  static bool SaveObject(const T& obj, const std::string& filename, engine::platform::WriteMode mode);
  template <class T>
  static void SaveObjects(const std::vector<T>& objs, std::ostream& w);
  template <class T>
  static bool SaveObjects(const std::vector<T>& objs, const std::string& filename,
                          engine::platform::WriteMode mode);
  template <class T>
  static bool SaveObjectsWithoutHeader(const std::vector<T>& objs, const std::string& filename);

  // --- the steps, exposed for tests ---
  static std::vector<std::string> EnumerateCsvLine(std::string_view line);
  // Column name -> index, in first-seen order (a repeated name takes the later index).
  using ColumnMap = std::vector<std::pair<std::string, std::size_t>>;
  static ColumnMap ParseHeader(std::string_view header);
  static std::string RemoveSpaces(std::string_view value);
  static std::string Trim(std::string_view value);
  static std::string QuoteIfNeeded(std::string value);

  template <class T>
  static bool SetField(std::string_view fieldName, const std::string& val, T& destObject);
  template <class T>
  static bool ParseLineToObject(const std::string& line, const ColumnMap& fieldDefs, T& destObject,
                                bool strict);

 private:
  template <class T>
  static const CsvSchema<T>& Schema() {
    static const CsvSchema<T> schema = [] {
      CsvSchema<T> s;
      T::DescribeCsv(s);
      return s;
    }();
    return schema;
  }
  template <class T>
  static void WriteHeader(std::ostream& w);
  template <class T>
  static void WriteObjectToLine(const T& obj, std::ostream& w);
};

// The same reader under its second name.
using CsvParser = CsvUtil;

template <class T>
bool CsvUtil::SetField(std::string_view fieldName, const std::string& val, T& destObject) {
  const CsvSchema<T>& schema = Schema<T>();
  bool set = false;
  for (const auto& p : schema.properties) {
    if (CsvNamesEqual(p.name, fieldName)) {
      p.set(destObject, val);
      set = true;
      break;
    }
  }
  for (const auto& f : schema.fields) {
    if (CsvNamesEqual(f.name, fieldName)) {
      f.set(destObject, val);
      set = true;
      break;
    }
  }
  return set;
}

template <class T>
bool CsvUtil::ParseLineToObject(const std::string& line, const ColumnMap& fieldDefs, T& destObject,
                                bool strict) {
  const std::vector<std::string> fields = EnumerateCsvLine(line);
  bool any = false;
  for (const auto& [name, index] : fieldDefs) {
    if (index < fields.size()) {
      if (SetField(name, fields[index], destObject)) any = true;
    } else if (strict) {
      CsvWarn("CsvUtil: error parsing line '{0}': not enough fields", line);
    }
  }
  return any;
}

template <class T>
std::optional<std::vector<T>> CsvUtil::LoadObjects(LineReader& rdr, bool strict) {
  std::vector<T> result;
  const std::optional<std::string> header = rdr.ReadLine();
  if (!header) return result;
  const ColumnMap columns = ParseHeader(*header);
  try {
    while (const std::optional<std::string> line = rdr.ReadLine()) {
      T record{};
      if (ParseLineToObject(*line, columns, record, strict)) result.push_back(std::move(record));
    }
  } catch (const CsvConversionError& e) {
    CsvError("table", e.what());
    return std::nullopt;
  }
  return result;
}

template <class T>
std::optional<std::vector<T>> CsvUtil::LoadObjects(const std::string& filename, bool strict) {
  std::optional<std::string> text = engine::platform::ReadFile(filename);
  if (!text) {
    CsvError(filename, "cannot be read");
    return std::nullopt;
  }
  LineReader reader(std::move(*text));
  return LoadObjects<T>(reader, strict);
}

template <class T>
bool CsvUtil::LoadObject(LineReader& rdr, T& destObject) {
  try {
    while (const std::optional<std::string> line = rdr.ReadLine()) {
      if (!line->empty() && (*line)[0] == '#') continue;
      const std::vector<std::string> fields = EnumerateCsvLine(*line);
      if (fields.size() >= 2)
        SetField(RemoveSpaces(Trim(fields[0])), fields[1], destObject);
      else
        CsvWarn("CsvUtil: ignoring line '{0}': not enough fields", *line);
    }
  } catch (const CsvConversionError& e) {
    CsvError("record", e.what());
    return false;
  }
  return true;
}

template <class T>
bool CsvUtil::LoadObject(const std::string& filename, T& destObject) {
  std::optional<std::string> text = engine::platform::ReadFile(filename);
  if (!text) {
    CsvError(filename, "cannot be read");
    return false;
  }
  LineReader reader(std::move(*text));
  return LoadObject(reader, destObject);
}

template <class T>
void CsvUtil::SaveObject(const T& obj, std::ostream& w) {
  bool first = true;
  for (const auto& f : Schema<T>().written) {
    if (!first) w << '\n';
    first = false;
    w << f.name << ',' << QuoteIfNeeded(f.get(obj));
  }
}

template <class T>
void CsvUtil::WriteHeader(std::ostream& w) {
  bool first = true;
  for (const auto& f : Schema<T>().written) {
    if (!first) w << ',';
    first = false;
    w << f.name;
  }
  w << '\n';
}

template <class T>
void CsvUtil::WriteObjectToLine(const T& obj, std::ostream& w) {
  bool first = true;
  for (const auto& f : Schema<T>().written) {
    if (!first) w << ',';
    first = false;
    w << QuoteIfNeeded(f.get(obj));
  }
}

template <class T>
void CsvUtil::SaveObjects(const std::vector<T>& objs, std::ostream& w) {
  WriteHeader<T>(w);
  for (std::size_t i = 0; i < objs.size(); ++i) {
    if (i > 0) w << '\n';
    WriteObjectToLine(objs[i], w);
  }
}

// The file forms write through the engine's file helpers.
std::ostringstream& CsvScratch();
bool CsvWriteFile(const std::string& filename, engine::platform::WriteMode mode);

template <class T>
bool CsvUtil::SaveObject(const T& obj, const std::string& filename, engine::platform::WriteMode mode) {
  SaveObject(obj, CsvScratch());
  return CsvWriteFile(filename, mode);
}

template <class T>
bool CsvUtil::SaveObjects(const std::vector<T>& objs, const std::string& filename,
                          engine::platform::WriteMode mode) {
  SaveObjects(objs, CsvScratch());
  return CsvWriteFile(filename, mode);
}

template <class T>
bool CsvUtil::SaveObjectsWithoutHeader(const std::vector<T>& objs, const std::string& filename) {
  std::ostringstream& w = CsvScratch();
  for (const T& obj : objs) {
    w << '\n';
    WriteObjectToLine(obj, w);
  }
  return CsvWriteFile(filename, engine::platform::WriteMode::Append);
}

}  // namespace core

using core::CsvParser;
using core::CsvUtil;
