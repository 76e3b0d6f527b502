// The live table as the solver takes it, and the solver's actions as the table's piles.
// The table's suits (diamonds, hearts, spades, clubs) map onto the solver's (clubs,
// diamonds, hearts, spades); columns keep the table's own order, so an action read back
// names the same column it was solved for.
#pragma once

#include "solver/Action.h"
#include "solver/Position.h"

namespace game {

class Table;
class CardSlot;
class CardBase;

int SolverSuit(int tableSuit);
int TableSuit(int solverSuit);

// The position on `table` in draw mode `drawCount` (1 or 3) with unlimited recycles.
// Cards still in flight are read from the pile they belong to.
solver::Position ReadTablePosition(const Table& table, int drawCount);

// Where the table shows a solver action: the pile the cards leave, the pile they reach
// (null for a draw or a recycle, which are stock taps) and the bottom card moved.
struct TableMove {
  CardSlot* from = nullptr;
  CardSlot* to = nullptr;
  CardBase* card = nullptr;
};
// Null fields when the action does not fit the table (it was solved for another position).
TableMove ToTableMove(const Table& table, const solver::Action& action);

}  // namespace game
