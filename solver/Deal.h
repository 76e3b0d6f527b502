// One Klondike deal with every card known: the 28 tableau cards and the 24 stock cards.
//
// Deal order is the order a dealer deals in: row by row, the first card of a row face up
// on its column and the rest face down on the columns to its right (column 1 gets one
// card, column 7 seven), then the 24 stock cards, the first listed being the first drawn.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "solver/Card.h"

namespace solver {

inline constexpr int kColumnCount = 7;
inline constexpr int kTableauCards = 28;
inline constexpr int kStockCards = 24;

struct Deal {
  // Column c (0..6) bottom to top; the last card is the face-up one.
  std::array<std::vector<Card>, kColumnCount> columns;
  // The stock, first drawn first.
  std::vector<Card> stock;

  // 52 card names separated by spaces, in deal order.
  std::string ToString() const;
  // Every one of the 52 cards exactly once, columns of 1..7 cards, 24 stock cards.
  bool IsValid() const;
};

// Parses 52 card names in deal order; nullopt (with a reason) for anything else.
std::optional<Deal> ParseDeal(std::string_view text, std::string* error = nullptr);

// Builds a deal from 52 cards in deal order (no validation beyond the count).
Deal DealFromOrder(const std::array<Card, kCardCount>& order);

// A fixed, platform-independent random source for deals: the same seed gives the same
// deals with every compiler and standard library.
class DealRandom {
 public:
  explicit DealRandom(std::uint64_t seed) : engine_(seed) {}
  // Uniform in [0, n) without modulo bias.
  std::uint32_t Below(std::uint32_t n);
  // Fisher-Yates shuffle of any card list.
  void Shuffle(std::vector<Card>& cards);
  std::uint64_t Next() { return engine_(); }

 private:
  std::mt19937_64 engine_;
};

// A uniformly shuffled deal of all 52 cards.
Deal RandomDeal(DealRandom& random);

// The same 28 tableau cards with another stock order: the other 24 cards shuffled.
Deal WithShuffledStock(const Deal& deal, DealRandom& random);

}  // namespace solver
