/*
 * Sets up a table from a deal, verifies that a table is possible, and recognises a finished one.
 * CheckPosition goes through foundations, columns, stock and waste with one shared set of seen
 * cards, so a card that lies in two places is caught wherever the second copy turns up. It stops
 * at the first problem and writes the reason if the caller passed a string.
 */
#include "solver/Position.h"

#include <algorithm>
#include <bitset>

namespace solver {

namespace {

// Returns false so that a check can store its reason and leave in one statement.
bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

bool Stacks(Card lower, Card upper) {
  return RankOf(lower) - RankOf(upper) == 1 && IsRed(lower) != IsRed(upper);
}

}  // namespace

Position PositionFromDeal(const Deal& deal, int drawCount, int recyclesLeft) {
  Position position;
  for (int c = 0; c < kColumnCount; ++c) {
    position.columns[c] = deal.columns[c];
    // The top card alone starts face up: the column of seven gets 6 face down.
    position.faceDown[c] =
        static_cast<std::uint8_t>(deal.columns[c].empty() ? 0 : deal.columns[c].size() - 1);
  }
  position.stock = deal.stock;
  position.drawCount = drawCount;
  position.recyclesLeft = recyclesLeft;
  return position;
}

bool CheckPosition(const Position& position, std::string* error) {
  if (position.drawCount != 1 && position.drawCount != 3) return Fail(error, "draw count must be 1 or 3");
  if (position.recyclesLeft < kUnlimitedRecycles) return Fail(error, "negative recycles left");
  std::bitset<kCardCount> seen;
  auto take = [&](Card card, const char* where) {
    if (card >= kCardCount) return Fail(error, std::string("not a card in the ") + where);
    if (seen.test(card)) return Fail(error, CardName(card) + " appears twice");
    seen.set(card);
    return true;
  };
  for (int suit = 0; suit < kSuitCount; ++suit) {
    // Must precede the loop: rank 14 of clubs would compute as card 13, the ace of diamonds.
    if (position.foundations[suit] > kRankCount) return Fail(error, "a foundation holds more than 13 cards");
    for (int rank = 1; rank <= position.foundations[suit]; ++rank)
      if (!take(MakeCard(suit, rank), "foundations")) return false;
  }
  for (int c = 0; c < kColumnCount; ++c) {
    const auto& column = position.columns[c];
    const std::size_t down = position.faceDown[c];
    const std::string name = "column " + std::to_string(c + 1);
    if (down > static_cast<std::size_t>(kColumnCount - 1))
      return Fail(error, name + " has more than six face-down cards");
    // A column with cards always shows its top one, so the face-down count has to stay below the
    // size.
    if (!column.empty() && down >= column.size()) return Fail(error, name + " has a face-down top card");
    if (column.empty() && down > 0) return Fail(error, name + " is empty but has face-down cards");
    for (Card card : column)
      if (!take(card, "columns")) return false;
    // Starts at the second face-up card. With 2 of 5 cards face down, it compares cards 2 and 3,
    // then 3 and 4; face-down cards may lie in any order.
    for (std::size_t i = down + 1; i < column.size(); ++i)
      if (!Stacks(column[i - 1], column[i])) return Fail(error, name + "'s face-up cards are not a run");
  }
  if (position.stock.size() + position.waste.size() > kStockCards)
    return Fail(error, "more than 24 cards in stock and waste");
  for (Card card : position.stock)
    if (!take(card, "stock")) return false;
  for (Card card : position.waste)
    if (!take(card, "waste")) return false;
  // Repeats were refused above, so 52 seen cards means the pack is complete.
  if (seen.count() != kCardCount)
    return Fail(error, std::to_string(kCardCount - seen.count()) + " cards missing");
  return true;
}

bool IsWon(const Position& position) {
  return std::all_of(position.foundations.begin(), position.foundations.end(),
                     [](int rank) { return rank == kRankCount; });
}

}  // namespace solver
