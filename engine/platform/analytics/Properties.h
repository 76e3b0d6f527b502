// Event parameters and user properties as the analytics services take them: an
// ordered list of named values of a few plain kinds.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/time/Clock.h"

namespace engine::analytics {

// A missing value (std::monostate), a flag, a whole number, a number, a text or a
// date and time.
using PropertyValue = std::variant<std::monostate, bool, std::int64_t, double, std::string, DateTime>;

struct Property {
  std::string key;
  PropertyValue value;
  bool operator==(const Property&) const = default;
};

class Properties {
 public:
  Properties() = default;
  Properties(std::initializer_list<Property> list) : list_(list) {}

  void Set(std::string key, PropertyValue value);
  void Set(std::string key, int value) { Set(std::move(key), PropertyValue(std::int64_t{value})); }
  void Set(std::string key, const char* value) { Set(std::move(key), PropertyValue(std::string(value))); }

  // The value under `key`, or nothing.
  const PropertyValue* Find(std::string_view key) const;
  bool Has(std::string_view key) const { return Find(key) != nullptr; }
  // The value as text ("" when absent): see ValueText.
  std::string Text(std::string_view key) const;

  bool empty() const { return list_.empty(); }
  std::size_t size() const { return list_.size(); }
  auto begin() const { return list_.begin(); }
  auto end() const { return list_.end(); }
  bool operator==(const Properties&) const = default;

 private:
  std::vector<Property> list_;
};

// A readable form: "null", "true"/"false", the number, the text itself, or
// "yyyy-MM-dd HH:mm:ss.SSS" for a date and time.
std::string ValueText(const PropertyValue& value);

}  // namespace engine::analytics
