/*
 * Converts layout strings to card columns and back, and completes a layout into a full deal. Both
 * readers share one splitter that yields raw numbers; one then only translates the suits, while
 * the other also checks every rule and builds solver cards. Three suit numberings meet here, those
 * of the table text, the game and the solver, so a suit must pass through the matching translation
 * before it is used.
 */
#include "tools/dealgen/Layout.h"

#include <bitset>
#include <charconv>

namespace dealgen {

namespace {

void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

// Returns a view into the same text, so it is valid only as long as that text.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The whole piece must be a number. A minus sign is accepted, so "0--5" yields rank -5 and is left
// to the range check in ValidateLayout.
std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The numbers as written, not yet checked for range; the code is still in the table's suit
// numbering.
struct RawPiece {
  int code;
  int rank;
};

// Splits one layout string into groups of raw (code, rank) pieces.
std::optional<std::vector<std::vector<RawPiece>>> SplitLayout(std::string_view text) {
  std::vector<std::vector<RawPiece>> groups;
  std::size_t begin = 0;
  for (;;) {
    // Without another bar this is the last group. "0-13 |1-5 2-7" gives two groups, of one and two
    // pieces; empty text gives one empty group, and a trailing bar adds another.
    const auto bar = text.find('|', begin);
    const std::string_view group =
        Trim(text.substr(begin, bar == std::string_view::npos ? bar : bar - begin));
    std::vector<RawPiece> pieces;
    std::size_t at = 0;
    // An empty group still enters the loop once, finds no space and leaves with no pieces.
    while (at <= group.size()) {
      const auto space = group.find(' ', at);
      const std::string_view piece = group.substr(at, space == std::string_view::npos ? space : space - at);
      // Repeated spaces produce empty pieces, which are skipped.
      if (!piece.empty()) {
        const auto dash = piece.find('-');
        if (dash == std::string_view::npos) return std::nullopt;
        const auto code = ParseInt(piece.substr(0, dash));
        const auto rank = ParseInt(piece.substr(dash + 1));
        if (!code || !rank) return std::nullopt;
        pieces.push_back({*code, *rank});
      }
      if (space == std::string_view::npos) break;
      at = space + 1;
    }
    groups.push_back(std::move(pieces));
    if (bar == std::string_view::npos) break;
    begin = bar + 1;
  }
  return groups;
}

}  // namespace

// Code 3 falls to the default together with any code outside 0 to 3, so bad codes must be refused
// before this call if they matter.
int TranslatePellSuit(int code) {
  switch (code) {
    case 0:
      return kGameSpades;
    case 1:
      return kGameHearts;
    case 2:
      return kGameClubs;
    default:
      return kGameDiamonds;
  }
}

// Undoes the two translations used on reading: for codes 0 to 3, going to the game suit, the
// solver suit and back here returns the same code.
int TableSuitCode(int solverSuit) {
  switch (solverSuit) {
    case solver::kSpades:
      return 0;
    case solver::kHearts:
      return 1;
    case solver::kClubs:
      return 2;
    default:
      return 3;
  }
}

int SolverSuitFromGameSuit(int gameSuit) {
  switch (gameSuit) {
    case kGameSpades:
      return solver::kSpades;
    case kGameHearts:
      return solver::kHearts;
    case kGameClubs:
      return solver::kClubs;
    default:
      return solver::kDiamonds;
  }
}

// Checks only that pieces are number pairs. "9-40" passes and becomes a diamond of rank 40, and
// neither group sizes nor repeated cards are looked at.
std::optional<std::vector<std::vector<LayoutPiece>>> ParseLayoutString(std::string_view text) {
  const auto groups = SplitLayout(text);
  if (!groups) return std::nullopt;
  std::vector<std::vector<LayoutPiece>> out;
  for (const auto& group : *groups) {
    std::vector<LayoutPiece> pieces;
    for (const RawPiece& raw : group) pieces.push_back({TranslatePellSuit(raw.code), raw.rank});
    out.push_back(std::move(pieces));
  }
  return out;
}

std::string FormatLayout(const Tableau& columns) {
  std::string out;
  for (int col = 0; col < solver::kColumnCount; ++col) {
    // The separator has a space before it and none after, as in "0-13 |1-5 2-7"; the reader trims
    // each group, so either spacing is accepted.
    if (col > 0) out += " |";
    bool first = true;
    for (solver::Card card : columns[col]) {
      if (!first) out += ' ';
      first = false;
      out += std::to_string(TableSuitCode(solver::SuitOf(card))) + "-" + std::to_string(solver::RankOf(card));
    }
  }
  return out;
}

// Stops at the first broken rule, and a later check may rely on the earlier ones. On success the
// columns keep the order of the text.
std::optional<Tableau> ValidateLayout(std::string_view text, std::string* error) {
  const auto groups = SplitLayout(text);
  if (!groups) {
    SetError(error, "a piece is not \"suit-rank\"");
    return std::nullopt;
  }
  if (groups->size() != solver::kColumnCount) {
    SetError(error, "expected 7 column groups, got " + std::to_string(groups->size()));
    return std::nullopt;
  }
  Tableau columns;
  std::bitset<solver::kCardCount> seen;
  for (int col = 0; col < solver::kColumnCount; ++col) {
    const auto& group = (*groups)[static_cast<std::size_t>(col)];
    // Column index 0 holds one card and index 6 holds seven, 28 in all.
    if (group.size() != static_cast<std::size_t>(col + 1)) {
      SetError(error,
               "column " + std::to_string(col + 1) + " holds " + std::to_string(group.size()) + " cards");
      return std::nullopt;
    }
    for (const RawPiece& piece : group) {
      // Must come before the suit translation, which would turn a bad code into diamonds, and
      // before the card is used as an index into the bitset.
      if (piece.code < 0 || piece.code > 3 || piece.rank < 1 || piece.rank > solver::kRankCount) {
        SetError(error, "no such card " + std::to_string(piece.code) + "-" + std::to_string(piece.rank));
        return std::nullopt;
      }
      const solver::Card card =
          solver::MakeCard(SolverSuitFromGameSuit(TranslatePellSuit(piece.code)), piece.rank);
      if (seen.test(card)) {
        SetError(error, "card " + solver::CardName(card) + " appears twice");
        return std::nullopt;
      }
      seen.set(card);
      columns[col].push_back(card);
    }
  }
  return columns;
}

// Whatever the columns do not use goes to the stock in ascending card number, not shuffled. A
// caller that wants another stock order must rearrange it afterwards.
solver::Deal DealFromTableau(const Tableau& columns) {
  solver::Deal deal;
  std::bitset<solver::kCardCount> used;
  for (int col = 0; col < solver::kColumnCount; ++col) {
    deal.columns[col] = columns[col];
    for (solver::Card card : columns[col]) used.set(card);
  }
  for (int card = 0; card < solver::kCardCount; ++card)
    if (!used.test(card)) deal.stock.push_back(static_cast<solver::Card>(card));
  return deal;
}

}  // namespace dealgen
