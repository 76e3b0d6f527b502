/*
 * Stores event values as a small ordered list with unique keys under Set, and renders them as
 * text. Lookups scan the list from the front; Text combines Find with ValueText.
 */
#include "engine/platform/analytics/Properties.h"

#include <cstdio>

namespace engine::analytics {

void Properties::Set(std::string key, PropertyValue value) {
  for (Property& p : list_) {
    if (p.key == key) {
      // Overwrites in place, so a repeated key keeps its original position and the size is
      // unchanged.
      p.value = std::move(value);
      return;
    }
  }
  list_.push_back({std::move(key), std::move(value)});
}

const PropertyValue* Properties::Find(std::string_view key) const {
  for (const Property& p : list_)
    if (p.key == key) return &p.value;
  return nullptr;
}

std::string Properties::Text(std::string_view key) const {
  const PropertyValue* v = Find(key);
  return v ? ValueText(*v) : std::string();
}

namespace {

std::string DateTimeText(const DateTime& t) {
  char buffer[40];
  // Zero padding keeps the fields at fixed width: month 3 becomes "03" and millisecond 7 becomes
  // "007".
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour,
                t.minute, t.second, t.millisecond);
  return buffer;
}

std::string NumberText(double v) {
  char buffer[40];
  // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints "0.3", and 2.0 prints "2",
  // just like the whole number.
  std::snprintf(buffer, sizeof buffer, "%.15g", v);
  return buffer;
}

}  // namespace

std::string ValueText(const PropertyValue& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool v) const { return v ? "true" : "false"; }
    std::string operator()(std::int64_t v) const { return std::to_string(v); }
    std::string operator()(double v) const { return NumberText(v); }
    std::string operator()(const std::string& v) const { return v; }
    std::string operator()(const DateTime& v) const { return DateTimeText(v); }
  };
  return std::visit(Visitor{}, value);
}

}  // namespace engine::analytics
