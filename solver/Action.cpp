/*
 * Turns actions into short text tokens and back. The single-action functions pick the form by
 * kind, and the list versions apply them token by token with spaces between. Columns count from 0
 * in an Action and from 1 in text, and the two column helpers make that shift. Parsing checks form
 * and ranges only; whether a move is legal depends on a table, which this code does not see.
 */
#include "solver/Action.h"

#include <sstream>

#include "solver/Card.h"

namespace solver {

namespace {

char ColumnDigit(int column) {
  return static_cast<char>('1' + column);
}

std::optional<std::uint8_t> ParseColumn(std::string_view text) {
  // The length test comes first, so empty text is refused before text[0] is read.
  if (text.size() != 1 || text[0] < '1' || text[0] > '7') return std::nullopt;
  return static_cast<std::uint8_t>(text[0] - '1');
}

}  // namespace

std::string ToString(const Action& a) {
  using K = Action::Kind;
  switch (a.kind) {
    case K::kDraw:
      return "D";
    case K::kRecycle:
      return "R";
    case K::kWasteToFoundation:
      return "W>F";
    case K::kWasteToColumn: {
      return {'W', '>', ColumnDigit(a.to)};
    }
    case K::kColumnToFoundation:
      return {ColumnDigit(a.from), '>', 'F'};
    case K::kColumnToColumn: {
      std::string text{ColumnDigit(a.from), '>', ColumnDigit(a.to)};
      // A count of one is implied: from 2, to 4 gives "3>5:4" with count 4 but plain "3>5" with
      // count 1.
      if (a.count > 1) text.append(":").append(std::to_string(a.count));
      return text;
    }
    case K::kFoundationToColumn: {
      return {'F', SuitLetter(a.from), '>', ColumnDigit(a.to)};
    }
  }
  return "?";
}

std::optional<Action> ParseAction(std::string_view text) {
  using K = Action::Kind;
  if (text == "D") return Action{K::kDraw};
  if (text == "R") return Action{K::kRecycle};
  const auto arrow = text.find('>');
  if (arrow == std::string_view::npos) return std::nullopt;
  const std::string_view left = text.substr(0, arrow);
  std::string_view right = text.substr(arrow + 1);
  if (left == "W") {
    if (right == "F") return Action{K::kWasteToFoundation};
    const auto to = ParseColumn(right);
    if (!to) return std::nullopt;
    return Action{K::kWasteToColumn, 0, *to};
  }
  if (left.size() == 2 && left[0] == 'F') {
    const auto suit = SuitFromLetter(left[1]);
    const auto to = ParseColumn(right);
    if (!suit || !to) return std::nullopt;
    return Action{K::kFoundationToColumn, static_cast<std::uint8_t>(*suit), *to};
  }
  const auto from = ParseColumn(left);
  if (!from) return std::nullopt;
  if (right == "F") return Action{K::kColumnToFoundation, *from};
  int count = 1;
  if (const auto colon = right.find(':'); colon != std::string_view::npos) {
    const std::string_view number = right.substr(colon + 1);
    // Two digits at most keep the sum small. "04" reads as 4, while "14" gets past here and fails
    // the range check below, a full king-to-ace run being 13 cards.
    if (number.empty() || number.size() > 2) return std::nullopt;
    count = 0;
    for (char ch : number) {
      if (ch < '0' || ch > '9') return std::nullopt;
      count = count * 10 + (ch - '0');
    }
    if (count < 1 || count > 13) return std::nullopt;
    right = right.substr(0, colon);
  }
  const auto to = ParseColumn(right);
  if (!to || *to == *from) return std::nullopt;
  return Action{K::kColumnToColumn, *from, *to, static_cast<std::uint8_t>(count)};
}

std::string ToString(const std::vector<Action>& actions) {
  std::string out;
  for (const Action& a : actions) {
    if (!out.empty()) out += ' ';
    out += ToString(a);
  }
  return out;
}

// The first bad token discards the whole list. Blank text gives an empty list, not nullopt.
std::optional<std::vector<Action>> ParseActions(std::string_view text) {
  std::vector<Action> out;
  std::istringstream in{std::string(text)};
  std::string token;
  while (in >> token) {
    const auto action = ParseAction(token);
    if (!action) return std::nullopt;
    out.push_back(*action);
  }
  return out;
}

}  // namespace solver
