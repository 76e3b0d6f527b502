// Cards as the solver sees them: one byte, suit * 13 + (rank - 1), suits in the order
// clubs, diamonds, hearts, spades (the order of the two-character card names "AS", "TD").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace solver {

using Card = std::uint8_t;

inline constexpr int kCardCount = 52;
inline constexpr int kSuitCount = 4;
inline constexpr int kRankCount = 13;

// Suit indexes of the solver (not the game's suit numbering).
enum SolverSuit : int { kClubs = 0, kDiamonds = 1, kHearts = 2, kSpades = 3 };

constexpr Card MakeCard(int suit, int rank) {
  return static_cast<Card>(suit * kRankCount + rank - 1);
}
constexpr int SuitOf(Card c) {
  return c / kRankCount;
}
constexpr int RankOf(Card c) {
  return c % kRankCount + 1;
}
constexpr bool IsRedSuit(int suit) {
  return suit == kDiamonds || suit == kHearts;
}
constexpr bool IsRed(Card c) {
  return IsRedSuit(SuitOf(c));
}

// The other suit of the same colour: clubs <-> spades, diamonds <-> hearts.
constexpr int TwinSuit(int suit) {
  return 3 - suit;
}

// "AS", "TD", "7H" ... ; nullopt for anything else.
std::optional<Card> ParseCard(std::string_view text);
std::string CardName(Card c);
char SuitLetter(int suit);
std::optional<int> SuitFromLetter(char letter);

}  // namespace solver
