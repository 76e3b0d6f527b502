// JSON for saved records: field names as declared, in declaration order, compact.
//
// Declare a record's fields once, inside the struct:
//   struct TotalStats {
//     int gamePlayed = 0;
//     int gameWon = 0;
//     RECORD_JSON_FIELDS(TotalStats, gamePlayed, gameWon)
//   };
// or outside it with RECORD_JSON_FIELDS_NON_INTRUSIVE(TotalStats, gamePlayed, gameWon).
// The generated functions work with nlohmann::ordered_json (so the text keeps the
// declaration order, like {"gamePlayed":0,"gameWon":0}) and with nlohmann::json. When
// reading, a field missing from the text keeps the value a new record has.
// Enumerations are written as numbers.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#define RECORD_JSON_TEMPLATE_HEAD_  \
  template <typename BasicJsonType, \
            nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>

#define RECORD_JSON_FIELDS(Type, ...)                                                                    \
  RECORD_JSON_TEMPLATE_HEAD_                                                                             \
  friend void to_json(BasicJsonType& nlohmann_json_j, const Type& nlohmann_json_t){NLOHMANN_JSON_EXPAND( \
      NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))} RECORD_JSON_TEMPLATE_HEAD_ friend void        \
  from_json(const BasicJsonType& nlohmann_json_j, Type& nlohmann_json_t) {                               \
    const Type nlohmann_json_default_obj{};                                                              \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM_WITH_DEFAULT, __VA_ARGS__))              \
  }

#define RECORD_JSON_FIELDS_NON_INTRUSIVE(Type, ...)                                                      \
  RECORD_JSON_TEMPLATE_HEAD_                                                                             \
  inline void to_json(BasicJsonType& nlohmann_json_j, const Type& nlohmann_json_t){NLOHMANN_JSON_EXPAND( \
      NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))} RECORD_JSON_TEMPLATE_HEAD_ inline void        \
  from_json(const BasicJsonType& nlohmann_json_j, Type& nlohmann_json_t) {                               \
    const Type nlohmann_json_default_obj{};                                                              \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM_WITH_DEFAULT, __VA_ARGS__))              \
  }

namespace core {

// The compact JSON text of `value` (declaration order when the type supports
// ordered_json; invalid UTF-8 in texts is replaced rather than failing).
template <class T>
std::string ToJsonText(const T& value) {
  if constexpr (std::is_constructible_v<nlohmann::ordered_json, const T&>) {
    const nlohmann::ordered_json j = value;
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  } else {
    const nlohmann::json j = value;
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
}

// Logs why a saved text could not be read back (`what` names the record).
void LogJsonReadError(std::string_view what, std::string_view error);

// Brings every fractional number of `j` into the range of an int, with a log line naming
// the record (`what`): the records' numeric fields are ints and floats, and the reader
// converts a number beyond a field's range with undefined behaviour (a damaged file
// holding 3.3e23 for a time).
void ClampJsonNumbers(nlohmann::ordered_json& j, std::string_view what);

// `text` parsed as T; nothing (with a log line) when it is not JSON or not a T.
template <class T>
std::optional<T> FromJsonText(std::string_view text, std::string_view what) {
  try {
    auto j = nlohmann::ordered_json::parse(text);
    ClampJsonNumbers(j, what);
    T value{};
    if constexpr (std::is_constructible_v<nlohmann::ordered_json, const T&>)
      j.get_to(value);
    else
      nlohmann::json(j).get_to(value);
    return value;
  } catch (const std::exception& e) {
    LogJsonReadError(what, e.what());
    return std::nullopt;
  }
}

}  // namespace core
