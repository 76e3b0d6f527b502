// Hand-made deals with a known answer, shared by the solver tests.
#pragma once

#include "solver/Deal.h"

namespace solver::testing {

// Every column runs down from king to seven with its lowest card on top, and the stock
// holds the aces to sixes in rank order: whatever the draw mode, the lowest card not
// yet on a foundation is always playable, so the deal is won.
Deal StairsDeal();

// No first move exists: the seven face-up cards are black kings, queens, jacks and a
// ten, every card that could go on them and every ace lies face down, and the stock
// holds nothing that fits anywhere.
Deal DeadDeal();

}  // namespace solver::testing
