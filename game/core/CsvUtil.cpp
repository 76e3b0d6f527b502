/*
 * Splits comma-separated lines into fields, turns field text into checked numbers and flags, and
 * holds the buffer that file writes go through. The record templates take a header through
 * ParseHeader, cut later lines with EnumerateCsvLine and convert fields with the Parse functions,
 * whose exceptions end the load. For writing, CsvScratch must come first, then the record text,
 * then CsvWriteFile, because both share one stream.
 */
#include "game/core/CsvUtil.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "engine/base/Log.h"

namespace core {
namespace {

// Holds whatever was written since the last CsvScratch call, so a second save must not start
// before the first has reached CsvWriteFile.
std::ostringstream& ScratchStream() {
  static std::ostringstream scratch;
  return scratch;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool EndsField(char c) {
  return c == ',' || c == '\r' || c == '\n';
}

// The result points into the caller's text and is valid only as long as that text.
std::string_view TrimView(std::string_view v) {
  while (!v.empty() && IsSpace(v.front())) v.remove_prefix(1);
  while (!v.empty() && IsSpace(v.back())) v.remove_suffix(1);
  return v;
}

// The quoted alternative at `pos` (a double quote there): one or more characters that
// are not quotes or are doubled quotes, then a closing quote. Returns the end of the
// closing quote and the inner text, or nothing when the alternative does not match.
std::optional<std::pair<std::size_t, std::string>> MatchQuoted(std::string_view line, std::size_t pos) {
  std::size_t p = pos + 1;
  // Remembered for a line that ends without a lone quote: `"a""` then yields the text a and
  // position 3, just past the first half of the pair.
  std::size_t lastPairStart = std::string_view::npos;
  std::size_t tokens = 0, tokensBeforeLastPair = 0;
  while (p < line.size()) {
    if (line[p] != '"') {
      ++p;
    } else if (p + 1 < line.size() && line[p + 1] == '"') {
      lastPairStart = p;
      tokensBeforeLastPair = tokens;
      p += 2;
    } else {
      break;
    }
    ++tokens;
  }
  if (p < line.size()) {  // stopped at a lone quote: that is the closing one
    if (tokens == 0) return std::nullopt;
    // Doubled quotes inside the text are returned still doubled.
    return std::make_pair(p + 1, std::string(line.substr(pos + 1, p - pos - 1)));
  }
  // Ran to the end: give back the last doubled quote so its first half closes the field.
  if (lastPairStart == std::string_view::npos || tokensBeforeLastPair == 0) return std::nullopt;
  return std::make_pair(lastPairStart + 1, std::string(line.substr(pos + 1, lastPairStart - pos - 1)));
}

}  // namespace

// "a,,b" gives a, an empty field and b; an empty line gives no fields. Each branch moves pos
// forward, so the loop ends.
std::vector<std::string> CsvUtil::EnumerateCsvLine(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t pos = 0;
  while (pos < line.size()) {
    const char c = line[pos];
    if (EndsField(c)) {  // empty field: nothing before the comma (or line end)
      fields.emplace_back();
      ++pos;
      continue;
    }
    if (c == '"') {
      if (auto quoted = MatchQuoted(line, pos)) {
        fields.push_back(std::move(quoted->second));
        pos = quoted->first;
        // Takes the separator along with the field; left in place, it would be read as an extra
        // empty field.
        if (pos < line.size() && line[pos] == ',') ++pos;
        continue;
      }
    }
    // Also reached when a leading quote found no match; the quote characters then stay in the
    // field.
    std::size_t end = pos;
    while (end < line.size() && !EndsField(line[end])) ++end;
    fields.emplace_back(line.substr(pos, end - pos));
    pos = end;
    if (pos < line.size() && line[pos] == ',') ++pos;
  }
  return fields;
}

std::string CsvUtil::Trim(std::string_view value) {
  return std::string(TrimView(value));
}

std::string CsvUtil::RemoveSpaces(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value)
    if (!IsSpace(c)) out += c;
  return out;
}

CsvUtil::ColumnMap CsvUtil::ParseHeader(std::string_view header) {
  ColumnMap columns;
  const std::vector<std::string> cells = EnumerateCsvLine(header);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const std::string trimmed = Trim(cells[i]);
    // Skipped cells still count towards the index: "id,#note,name" maps id to 0 and name to 2.
    if (!trimmed.empty() && trimmed[0] == '#') continue;
    const std::string name = RemoveSpaces(trimmed);
    bool replaced = false;
    // This comparison is case-sensitive, unlike SetField, so "Id" and "id" stay two columns and
    // the later one sets the member last.
    for (auto& column : columns) {
      if (column.first == name) {
        column.second = i;
        replaced = true;
      }
    }
    if (!replaced) columns.emplace_back(name, i);
  }
  return columns;
}

std::string CsvUtil::QuoteIfNeeded(std::string value) {
  // Without the quotes, EnumerateCsvLine would split a value such as "a,b" into two fields.
  if (value.find_first_of(",;") == std::string::npos) return value;
  return "\"" + value + "\"";
}

bool CsvNamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

void CsvWarn(std::string_view format, std::string_view line) {
  engine::log::Warning(Format(format, line));
}

void CsvError(std::string_view what, std::string_view why) {
  engine::log::Error("CsvUtil: " + std::string(what) + ": " + std::string(why));
}

std::int64_t ParseCsvInteger(std::string_view text, std::int64_t min, std::int64_t max) {
  const std::string_view v = TrimView(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
  if (i == v.size()) throw CsvConversionError("'" + std::string(text) + "' is not an integer");
  std::int64_t value = 0;
  for (; i < v.size(); ++i) {
    if (v[i] < '0' || v[i] > '9') throw CsvConversionError("'" + std::string(text) + "' is not an integer");
    // The test comes before the multiplication because signed overflow is undefined. After
    // -922337203685477580, a digit 8 still fits and a 9 throws.
    const int digit = v[i] - '0';
    // Accumulate negatively so the most negative value fits.
    if (value < (std::numeric_limits<std::int64_t>::min() + digit) / 10)
      throw CsvConversionError("'" + std::string(text) + "' is out of range");
    value = value * 10 - digit;
  }
  if (!negative) {
    // The most negative value has no positive counterpart in 64 bits, so it cannot be negated.
    if (value == std::numeric_limits<std::int64_t>::min())
      throw CsvConversionError("'" + std::string(text) + "' is out of range");
    value = -value;
  }
  // ParseCsvValue passes the limits of the member's type, so 300 for an unsigned 8-bit member
  // throws here.
  if (value < min || value > max) throw CsvConversionError("'" + std::string(text) + "' is out of range");
  return value;
}

double ParseCsvFloat(std::string_view text) {
  const std::string v(TrimView(text));
  if (v.empty()) throw CsvConversionError("'" + std::string(text) + "' is not a number");
  // Keeps out forms that strtod would accept, such as "inf", "nan" and hexadecimal.
  for (char c : v)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' ||
          c == 'E'))
      throw CsvConversionError("'" + std::string(text) + "' is not a number");
  char* end = nullptr;
  // strtod never resets errno, so an old ERANGE would reject a good number.
  errno = 0;
  const double value = std::strtod(v.c_str(), &end);
  // The whole text must be used: "1.2.3" stops after "1.2" and throws.
  if (end != v.c_str() + v.size() || errno == ERANGE)
    throw CsvConversionError("'" + std::string(text) + "' is not a number");
  return value;
}

bool ParseCsvBool(std::string_view text) {
  const std::string_view v = TrimView(text);
  if (CsvNamesEqual(v, "true")) return true;
  if (CsvNamesEqual(v, "false")) return false;
  throw CsvConversionError("'" + std::string(text) + "' is not a bool");
}

std::ostringstream& CsvScratch() {
  std::ostringstream& scratch = ScratchStream();
  scratch.str({});
  // str only replaces the text; clear resets the error flags, which would otherwise block later
  // writes.
  scratch.clear();
  return scratch;
}

bool CsvWriteFile(const std::string& filename, engine::platform::WriteMode mode) {
  const bool ok = engine::platform::WriteFile(filename, ScratchStream().str(), mode);
  if (!ok) CsvError(filename, "cannot be written");
  return ok;
}

}  // namespace core
