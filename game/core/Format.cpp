#include "game/core/Format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace core {
namespace {

// Widths beyond this are not a form any text uses; such a format part is unknown.
constexpr std::size_t kMaxWidth = 64;

// The width counts digits only and the sign goes on after padding, so -5 with width 3 becomes
// "-005".
std::string PadDigits(std::string digits, std::size_t width, bool negative) {
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

std::string IntegerText(std::int64_t v, std::size_t width) {
  const bool negative = v < 0;
  // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose magnitude does
  // not fit in a signed one.
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  return PadDigits(std::to_string(magnitude), width, negative);
}

// Tries one significant digit, then two, and so on, until the text reads back as the same value.
// The comparison is made in F, so the float 0.1f stops at "0.1" and does not show the extra digits
// of its double form.
template <class F>
std::string ShortestText(F value, int maxDigits, const char* fmt) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  int precision = 1;
  for (; precision <= maxDigits; ++precision) {
    std::snprintf(buf, sizeof buf, fmt, precision, static_cast<double>(value));
    if (static_cast<F>(std::strtod(buf, nullptr)) == value) break;
  }
  // The general form writes whole numbers below 1e15 in plain digits ("100", not "1e+02"):
  // give %g at least as many digits as the integer part has.
  const double magnitude = std::fabs(static_cast<double>(value));
  if (magnitude >= 1 && magnitude < 1e15) {
    const int integerDigits = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    // For 100 the loop stops at precision 1 with "1e+02"; three integer digits exceed that, so it
    // is printed again as "100".
    if (integerDigits > precision) {
      std::snprintf(buf, sizeof buf, fmt, integerDigits, static_cast<double>(value));
    }
  }
  return buf;
}

// A format part made of zeros only ("00"): the count of zeros is the width.
bool IsZeroPattern(std::string_view spec) {
  if (spec.empty() || spec.size() > kMaxWidth) return false;
  for (char c : spec)
    if (c != '0') return false;
  return true;
}

// "D" followed by an optional width.
bool ParseDecimalSpec(std::string_view spec, std::size_t& width) {
  if (spec.empty() || (spec[0] != 'D' && spec[0] != 'd')) return false;
  width = 0;
  for (char c : spec.substr(1)) {
    if (c < '0' || c > '9') return false;
    width = width * 10 + static_cast<std::size_t>(c - '0');
    if (width > kMaxWidth) return false;
  }
  return true;
}

// A floating-point number rounded to a whole one (ties to even, as the platform's
// default) and padded. Values beyond the integer range are written in full digits
// rather than cast, which would be undefined.
std::string RoundedText(double value, std::size_t width) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  const double rounded = std::nearbyint(value);
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (rounded >= -kLimit && rounded < kLimit) return IntegerText(static_cast<std::int64_t>(rounded), width);
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", std::fabs(rounded));
  return PadDigits(buf, width, rounded < 0);
}

}  // namespace

// 17 significant digits are enough for any finite double to read back exactly; for a float it is
// 9.
std::string ShortestNumberText(double value) {
  return ShortestText(value, 17, "%.*g");
}
std::string ShortestNumberText(float value) {
  return ShortestText(value, 9, "%.*g");
}

std::string FormatArg::Render(std::string_view spec) const {
  std::size_t width = 0;
  const bool decimal = ParseDecimalSpec(spec, width);
  const bool zeros = IsZeroPattern(spec);
  if (zeros) width = spec.size();
  if (const auto* i = std::get_if<std::int64_t>(&value_)) {
    return (decimal || zeros) ? IntegerText(*i, width) : std::to_string(*i);
  }
  if (const auto* u = std::get_if<std::uint64_t>(&value_)) {
    return (decimal || zeros) ? PadDigits(std::to_string(*u), width, false) : std::to_string(*u);
  }
  if (const auto* d = std::get_if<double>(&value_)) {
    return zeros ? RoundedText(*d, width) : ShortestNumberText(*d);
  }
  if (const auto* f = std::get_if<float>(&value_)) {
    return zeros ? RoundedText(*f, width) : ShortestNumberText(*f);
  }
  if (const auto* b = std::get_if<bool>(&value_)) return *b ? "True" : "False";
  return std::get<std::string>(value_);
}

std::string FormatList(std::string_view format, const FormatArg* args, std::size_t count) {
  std::string out;
  out.reserve(format.size() + 16);
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
      out += '}';
      ++i;
      continue;
    }
    if (c != '{') {
      out += c;
      continue;
    }
    const std::size_t close = format.find('}', i);
    if (close == std::string_view::npos) {
      out.append(format.substr(i));
      break;
    }
    const std::string_view body = format.substr(i + 1, close - i - 1);
    const std::size_t colon = body.find(':');
    const std::string_view indexText = body.substr(0, colon);
    const std::string_view spec =
        colon == std::string_view::npos ? std::string_view() : body.substr(colon + 1);
    std::size_t index = 0;
    bool valid = !indexText.empty();
    for (char d : indexText) {
      if (d < '0' || d > '9') {
        valid = false;
        break;
      }
      index = index * 10 + static_cast<std::size_t>(d - '0');
      if (index >= count) {  // also stops the number wrapping round to a small index
        valid = false;
        break;
      }
    }
    if (valid && index < count)
      out += args[index].Render(spec);
    else
      out.append(format.substr(i, close - i + 1));
    i = close;
  }
  return out;
}

}  // namespace core
