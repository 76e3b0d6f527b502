// Layout strings of the deal tables: seven column groups separated by "|", each a list
// of "suitcode-rank" pieces from the bottom of the column to its face-up top. Suit codes
// are the table's own: 0 spades, 1 hearts, 2 clubs, anything else diamonds (we write 3).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "solver/Deal.h"

namespace dealgen {

// The game's suit numbers (diamonds 0, hearts 1, spades 2, clubs 3).
enum GameSuit : int { kGameDiamonds = 0, kGameHearts = 1, kGameSpades = 2, kGameClubs = 3 };

// Table suit code to the game's suit number, as the game reads the tables.
int TranslatePellSuit(int code);
// Solver suit to the table suit code we write, and back.
int TableSuitCode(int solverSuit);
int SolverSuitFromGameSuit(int gameSuit);

// One piece of a layout string as the game reads it: its suit already translated.
struct LayoutPiece {
  int suit;  // game suit number
  int rank;  // 1..13
  bool operator==(const LayoutPiece&) const = default;
};

// Reads a layout string the way the game does: every "|" group trimmed and split on
// single spaces, empty pieces skipped. nullopt when a piece is not two integers joined
// by "-" (the game would fail on it too).
std::optional<std::vector<std::vector<LayoutPiece>>> ParseLayoutString(std::string_view text);

using Tableau = std::array<std::vector<solver::Card>, solver::kColumnCount>;

// The seven columns of a deal as a layout string ("3-2 |0-11 2-7 |...").
std::string FormatLayout(const Tableau& columns);

// A layout string we are willing to ship: exactly seven groups, column k holding k
// cards, ranks 1..13, suit codes 0..3, 28 distinct cards. Returns the columns or
// nullopt with the reason.
std::optional<Tableau> ValidateLayout(std::string_view text, std::string* error = nullptr);

// A full deal from a tableau: the 24 other cards become the stock in card order.
solver::Deal DealFromTableau(const Tableau& columns);

}  // namespace dealgen
