// A Klondike position at any point of a game, as the solver and the checker take it:
// the seven columns with how many of their cards lie face down, the four foundations,
// the stock and the waste, the draw mode and the recycles the rules still allow.
//
// Cards use the solver's numbering (Card.h: suits clubs, diamonds, hearts, spades).
// A caller reading the live table maps its own suits onto these.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "solver/Card.h"
#include "solver/Deal.h"

namespace solver {

// The waste may be turned back into the stock as often as the player likes.
inline constexpr int kUnlimitedRecycles = -1;

struct Position {
  // Column c (0..6, left to right) from its bottom card to its top card. The first
  // faceDown[c] cards lie face down; the rest form a face-up run (each card one rank
  // below the one under it and of the other colour). A column with cards always shows
  // its top card.
  std::array<std::vector<Card>, kColumnCount> columns;
  std::array<std::uint8_t, kColumnCount> faceDown{};
  // Cards on each suit's foundation, ace first: 0 (empty) .. 13 (up to the king).
  std::array<std::uint8_t, kSuitCount> foundations{};
  // The stock, the card drawn next first.
  std::vector<Card> stock;
  // The waste from its bottom card to its top card (the playable one is back()).
  std::vector<Card> waste;
  int drawCount = 1;  // 1 or 3
  // How many more times the waste may be turned back into the stock.
  int recyclesLeft = kUnlimitedRecycles;
};

// The position a deal starts from: each column's top card face up, the rest face down.
Position PositionFromDeal(const Deal& deal, int drawCount, int recyclesLeft = kUnlimitedRecycles);

// Whether the position is one a game can reach: all 52 cards, none twice (foundation
// cards count as the ace up to their top), draw one or three, face-up runs that are
// runs, a face-up top on every column with cards, at most six face-down cards in a
// column and 24 cards in stock and waste together. On failure `error` says why.
bool CheckPosition(const Position& position, std::string* error = nullptr);

// Whether every card is on its foundation.
bool IsWon(const Position& position);

}  // namespace solver
