// The members of an enumeration, for converting numbers and names back to members:
//
//   enum class Suit { Diamonds = 0, Hearts = 1, Spades = 2, Clubs = 3 };
//   ENUM_MEMBERS(Suit, Diamonds, Hearts, Spades, Clubs)    // at namespace scope
//
// C++ cannot list an enumeration's members by itself; this table is how ToEnum knows
// which numbers and names are defined.
#pragma once

#include <nlohmann/json.hpp>  // for its argument-pasting macros
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace core {

template <class E>
struct EnumInfo;  // specialised by ENUM_MEMBERS

template <class E, class = void>
struct HasEnumInfo : std::false_type {};
template <class E>
struct HasEnumInfo<E, std::void_t<decltype(EnumInfo<E>::members)>> : std::true_type {};

template <class E>
std::optional<E> EnumFromNumber(long long value) {
  for (const auto& [member, name] : EnumInfo<E>::members)
    if (static_cast<long long>(member) == value) return member;
  return std::nullopt;
}

template <class E>
std::optional<E> EnumFromName(std::string_view text) {
  for (const auto& [member, name] : EnumInfo<E>::members)
    if (name == text) return member;
  return std::nullopt;
}

template <class E>
std::string_view EnumName(E value) {
  for (const auto& [member, name] : EnumInfo<E>::members)
    if (member == value) return name;
  return {};
}

}  // namespace core

#define CORE_ENUM_ENTRY_(m) {EnumType::m, #m},
#define ENUM_MEMBERS(E, ...)                                                       \
  template <>                                                                      \
  struct core::EnumInfo<E> {                                                       \
    using EnumType = E;                                                            \
    static constexpr std::pair<E, std::string_view> members[] = {                  \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(CORE_ENUM_ENTRY_, __VA_ARGS__))}; \
  };
