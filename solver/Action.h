// One player action on the table, as a solution lists it.
//
// Text forms (columns numbered 1..7 from the left):
//   D       draw from the stock (one or three cards, as the draw mode says)
//   R       turn the whole waste back into the stock (stock empty, two or more waste cards)
//   W>F     waste top card to its foundation        W>4    waste top card to column 4
//   3>F     top card of column 3 to its foundation
//   3>5     top card of column 3 to column 5        3>5:4  the top four cards of column 3
//   FH>4    top card of the hearts foundation back to column 4 (suit letter C, D, H or S)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace solver {

struct Action {
  enum class Kind : std::uint8_t {
    kDraw,
    kRecycle,
    kWasteToFoundation,
    kWasteToColumn,
    kColumnToFoundation,
    kColumnToColumn,
    kFoundationToColumn,
  };
  Kind kind = Kind::kDraw;
  std::uint8_t from = 0;   // column 0..6 (column moves) or suit 0..3 (foundation moves)
  std::uint8_t to = 0;     // column 0..6
  std::uint8_t count = 1;  // cards moved between columns

  bool operator==(const Action&) const = default;
};

std::string ToString(const Action& action);
std::optional<Action> ParseAction(std::string_view text);

std::string ToString(const std::vector<Action>& actions);
// Space-separated actions; nullopt when any token is malformed.
std::optional<std::vector<Action>> ParseActions(std::string_view text);

}  // namespace solver
