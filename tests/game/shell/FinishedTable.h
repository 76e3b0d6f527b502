// A table one step from a win, for tests that need the win screens without playing a
// whole game: every card face up, kings and queens in four columns, the rest in the
// stock, so the bar offers to play the game out.
#pragma once

#include <vector>

#include "game/table/CardPiles.h"
#include "game/table/Table.h"

namespace UITesvo::testing {

inline void LayOutAFinishedTable(game::Table& t) {
  t.ResetAll();
  std::vector<game::CardBase*> stock;
  for (int r = 11; r >= 1; --r)
    for (int s = 0; s < 4; ++s) stock.push_back(t.Card(s, r));
  t.cardDeck()->AddCards(stock, -1);
  t.cardDeck()->SetRefresh();
  for (int s = 0; s < 4; ++s) {
    game::CardBase* k = t.Card(s, 13);
    game::CardBase* q = t.Card((s + 2) % 4, 12);
    k->Flip(true, false);
    q->Flip(true, false);
    t.cardAnchorList()[s]->AddCards({k, q}, -1);
    t.cardAnchorList()[s]->SetRefresh();
  }
}

}  // namespace UITesvo::testing
