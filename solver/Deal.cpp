/*
 * Builds, checks, prints and shuffles deals. Text and random deals both become a flat array of 52
 * cards, which DealFromOrder spreads over columns and stock; ToString walks the same path back.
 * The random functions draw from the DealRandom they are given and advance it, so the order of
 * calls decides which deals a seed yields.
 */
#include "solver/Deal.h"

#include <bitset>
#include <sstream>

namespace solver {

namespace {

void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

}  // namespace

std::string Deal::ToString() const {
  std::string out;
  auto append = [&out](Card c) {
    if (!out.empty()) out += ' ';
    out += CardName(c);
  };
  // Needs full columns, as cards are read by row without a size check.
  for (int row = 0; row < kColumnCount; ++row)
    for (int col = row; col < kColumnCount; ++col) append(columns[col][row]);
  for (Card c : stock) append(c);
  return out;
}

bool Deal::IsValid() const {
  std::bitset<kCardCount> seen;
  std::size_t count = 0;
  auto take = [&](Card c) {
    // The range test must come first, since bitset::test throws for an index out of range.
    if (c >= kCardCount || seen.test(c)) return false;
    seen.set(c);
    ++count;
    return true;
  };
  for (int col = 0; col < kColumnCount; ++col) {
    if (columns[col].size() != static_cast<std::size_t>(col + 1)) return false;
    for (Card c : columns[col])
      if (!take(c)) return false;
  }
  if (stock.size() != kStockCards) return false;
  for (Card c : stock)
    if (!take(c)) return false;
  return count == kCardCount;
}

Deal DealFromOrder(const std::array<Card, kCardCount>& order) {
  Deal deal;
  std::size_t next = 0;
  // Row 0 fills all seven columns, row 1 starts at column index 1, and so on. order[7] is
  // therefore the second and last card of column index 1, and order[28] is the first stock card.
  for (int row = 0; row < kColumnCount; ++row)
    for (int col = row; col < kColumnCount; ++col) deal.columns[col].push_back(order[next++]);
  deal.stock.assign(order.begin() + kTableauCards, order.end());
  return deal;
}

std::optional<Deal> ParseDeal(std::string_view text, std::string* error) {
  std::array<Card, kCardCount> order{};
  std::istringstream in{std::string(text)};
  std::string token;
  std::size_t count = 0;
  while (in >> token) {
    // Tested before the write below, so a 53rd token cannot run past the array.
    if (count == kCardCount) {
      SetError(error, "more than 52 cards");
      return std::nullopt;
    }
    const auto card = ParseCard(token);
    if (!card) {
      SetError(error, "not a card: \"" + token + "\"");
      return std::nullopt;
    }
    order[count++] = *card;
  }
  if (count != kCardCount) {
    SetError(error, "expected 52 cards, got " + std::to_string(count));
    return std::nullopt;
  }
  Deal deal = DealFromOrder(order);
  // The shape is right by construction and ParseCard yields real cards, so a repeated card is the
  // one thing left to fail.
  if (!deal.IsValid()) {
    SetError(error, "a card appears twice");
    return std::nullopt;
  }
  return deal;
}

std::uint32_t DealRandom::Below(std::uint32_t n) {
  // Rejection sampling on 32-bit draws keeps the result exact and portable.
  const std::uint32_t limit = static_cast<std::uint32_t>((0x100000000ull / n) * n - 1);
  for (;;) {
    const auto value = static_cast<std::uint32_t>(engine_() >> 32);
    if (value <= limit) return value % n;
  }
}

void DealRandom::Shuffle(std::vector<Card>& cards) {
  // Changing the direction or the number of draws would change the deals that existing seeds give.
  for (std::size_t n = cards.size(); n >= 2; --n) {
    const std::uint32_t pick = Below(static_cast<std::uint32_t>(n));
    std::swap(cards[pick], cards[n - 1]);
  }
}

Deal RandomDeal(DealRandom& random) {
  std::vector<Card> cards(kCardCount);
  for (int i = 0; i < kCardCount; ++i) cards[static_cast<std::size_t>(i)] = static_cast<Card>(i);
  random.Shuffle(cards);
  std::array<Card, kCardCount> order{};
  std::copy(cards.begin(), cards.end(), order.begin());
  return DealFromOrder(order);
}

Deal WithShuffledStock(const Deal& deal, DealRandom& random) {
  Deal out = deal;
  random.Shuffle(out.stock);
  return out;
}

}  // namespace solver
