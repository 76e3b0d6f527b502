// Outlines of the four suit symbols.
#pragma once

#include <cairo.h>

#include <string>

namespace artgen {

// Suit numbers follow the game: 0 diamonds, 1 hearts, 2 spades, 3 clubs.
enum Suit { kDiamonds = 0, kHearts = 1, kSpades = 2, kClubs = 3 };
constexpr int kSuitCount = 4;
const char* SuitName(int suit);  // lower case: "diamonds", ...
inline bool IsRed(int suit) {
  return suit == kDiamonds || suit == kHearts;
}

// Adds the suit symbol's outline, filling a square of side `size` centred on (cx, cy).
void PipPath(cairo_t* cr, int suit, double cx, double cy, double size);

}  // namespace artgen
