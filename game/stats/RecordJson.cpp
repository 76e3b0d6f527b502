/*
 * Turns saved text into a JSON object and copies its members one by one into a record's fields. A
 * caller gets the object from ParseObject, passes it to one Read per field and can then lift
 * counters with AtLeast. The Read overloads assign only after checking the value's kind, so the
 * default is whatever the field held before the call. Unusable input comes back as an error text
 * or goes to the log as a warning.
 */
#include "game/stats/RecordJson.h"

#include <cstdint>
#include <limits>

#include "engine/base/Log.h"

namespace game::record_json {

namespace {

// Names the value in a log line: small values as they are, a nested one (which could
// be too deep to write out) by its kind.
std::string Describe(const Json& value) {
  if (value.is_structured()) return std::string("of kind ") + value.type_name();
  std::string text = value.dump();
  return text.size() > 80 ? text.substr(0, 80) + "..." : text;
}

void WarnUnusable(const char* name, std::string_view record, const Json& value) {
  engine::log::Warning(std::string(record) + ": member " + name + " has an unusable value " +
                       Describe(value) + "; its start value is kept");
}

}  // namespace

std::optional<Json> ParseObject(std::string_view text, std::string& error) {
  // With exceptions off the parser hands back a discarded value for malformed text, which has to
  // be tested before any other use.
  Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) {
    error = "the text is not valid JSON";
    return std::nullopt;
  }
  if (!parsed.is_object()) {
    error = "the text is not a JSON object";
    return std::nullopt;
  }
  return parsed;
}

void Read(const Json& object, const char* name, int& field, std::string_view record) {
  const auto it = object.find(name);
  if (it == object.end()) return;
  // A number written as 10.0 is a float to the parser, so it fails this test and ends in the
  // warning although it is whole.
  if (it->is_number_integer()) {
    // Unsigned values above the signed range report is_number_integer too; read both
    // through a wide type and check the 32-bit range.
    const bool isUnsigned = it->is_number_unsigned();
    const std::uint64_t asUnsigned = isUnsigned ? it->get<std::uint64_t>() : 0;
    const std::int64_t value = isUnsigned ? 0 : it->get<std::int64_t>();
    // 3000000000 arrives as unsigned and exceeds 2147483647, so it goes on to the warning instead
    // of wrapping to a negative int.
    if (isUnsigned && asUnsigned <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
      field = static_cast<int>(asUnsigned);
      return;
    }
    if (!isUnsigned && value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
      field = static_cast<int>(value);
      return;
    }
  }
  WarnUnusable(name, record, *it);
}

void Read(const Json& object, const char* name, bool& field, std::string_view record) {
  const auto it = object.find(name);
  if (it == object.end()) return;
  if (it->is_boolean()) {
    field = it->get<bool>();
    return;
  }
  WarnUnusable(name, record, *it);
}

void Read(const Json& object, const char* name, std::string& field, std::string_view record) {
  const auto it = object.find(name);
  if (it == object.end()) return;
  if (it->is_string()) {
    field = it->get<std::string>();
    return;
  }
  WarnUnusable(name, record, *it);
}

void AtLeast(int& field, int low, const char* name, std::string_view record) {
  if (field >= low) return;
  engine::log::Warning(std::string(record) + ": member " + name + " is " + std::to_string(field) +
                       ", below " + std::to_string(low) + "; set to " + std::to_string(low));
  field = low;
}

}  // namespace game::record_json
