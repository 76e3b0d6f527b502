// Composite formatting of the texts the game carries: "{0}", "{1}", "{0:D2}" (an
// integer with at least two digits) and "{0:00}" (a number rounded to an integer and
// padded with zeros to the count of zeros). "{{" and "}}" stand for single braces.
// Arguments are integers, floating-point numbers, texts and bools ("True"/"False");
// an enumeration is written as its number. A placeholder without a matching argument is
// written as it stands; an unknown format part (or a width above 64) writes the value
// plainly; numbers too large for an integer are written in full digits. A bad text
// never crashes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace core {

class FormatArg {
 public:
  using Value = std::variant<std::int64_t, std::uint64_t, double, float, std::string, bool>;

  FormatArg(bool v) : value_(v) {}
  FormatArg(const char* v) : value_(std::string(v ? v : "")) {}
  FormatArg(std::string_view v) : value_(std::string(v)) {}
  FormatArg(const std::string& v) : value_(v) {}
  FormatArg(float v) : value_(v) {}
  FormatArg(double v) : value_(v) {}
  template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
  FormatArg(T v) : value_(IntegerValue(v)) {}
  template <class T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
  FormatArg(T v) : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}

  // The text for one placeholder with its format part ("" when none).
  std::string Render(std::string_view spec) const;

 private:
  template <class T>
  static Value IntegerValue(T v) {
    if constexpr (std::is_signed_v<T>)
      return Value(std::in_place_index<0>, static_cast<std::int64_t>(v));
    else
      return Value(std::in_place_index<1>, static_cast<std::uint64_t>(v));
  }

  Value value_;
};

std::string FormatList(std::string_view format, const FormatArg* args, std::size_t count);

template <class... A>
std::string Format(std::string_view format, const A&... args) {
  if constexpr (sizeof...(A) == 0) {
    return FormatList(format, nullptr, 0);
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return FormatList(format, list, sizeof...(A));
  }
}

// Shortest text that reads back as the same number ("0.1", "2", "1.5").
std::string ShortestNumberText(double value);
std::string ShortestNumberText(float value);

}  // namespace core
