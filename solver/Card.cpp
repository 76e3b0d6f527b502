/*
 * Converts cards and suits to and from letters by their position in two lookup strings.
 */
#include "solver/Card.h"

namespace solver {

namespace {
// The order is the encoding: rank - 1 here, the suit index below. "TD" is found at 9 and 1, so
// MakeCard(1, 10) gives 22, and CardName(22) leads back to "TD".
constexpr std::string_view kRanks = "A23456789TJQK";
constexpr std::string_view kSuits = "CDHS";
}  // namespace

std::optional<Card> ParseCard(std::string_view text) {
  if (text.size() != 2) return std::nullopt;
  const auto rank = kRanks.find(text[0]);
  const auto suit = kSuits.find(text[1]);
  if (rank == std::string_view::npos || suit == std::string_view::npos) return std::nullopt;
  return MakeCard(static_cast<int>(suit), static_cast<int>(rank) + 1);
}

std::string CardName(Card c) {
  return {kRanks[static_cast<std::size_t>(RankOf(c) - 1)], kSuits[static_cast<std::size_t>(SuitOf(c))]};
}

char SuitLetter(int suit) {
  return kSuits[static_cast<std::size_t>(suit)];
}

std::optional<int> SuitFromLetter(char letter) {
  const auto suit = kSuits.find(letter);
  if (suit == std::string_view::npos) return std::nullopt;
  return static_cast<int>(suit);
}

}  // namespace solver
