/*
 * Translates between the live table and the solver in both directions. ReadTablePosition copies
 * the piles into a solver position, and ToTableMove turns an action back into the piles and card
 * it concerns. Suits are converted on the way, while column indexes are the same on both sides.
 * ToTableMove reads the piles as they stand at the call, so a solution's actions must be converted
 * one by one, each after the previous one has been played.
 */
#include "game/control/TablePosition.h"

#include <algorithm>

#include "game/table/CardPiles.h"
#include "game/table/Table.h"

namespace game {

int SolverSuit(int tableSuit) {
  return (tableSuit + 1) % 4;
}
// Inverse of SolverSuit. Adding 3 instead of subtracting 1 keeps the remainder non-negative:
// solver clubs 0 become 3, and 3 maps back to (3 + 1) % 4 = 0.
int TableSuit(int solverSuit) {
  return (solverSuit + 3) % 4;
}

namespace {
solver::Card ToSolver(const CardBase& card) {
  return solver::MakeCard(SolverSuit(card.suit), card.rank);
}
}  // namespace

solver::Position ReadTablePosition(const Table& table, int drawCount) {
  solver::Position p;
  p.drawCount = drawCount == 3 ? 3 : 1;
  p.recyclesLeft = solver::kUnlimitedRecycles;
  const auto& columns = table.cardAnchorList();
  for (std::size_t c = 0; c < columns.size() && c < p.columns.size(); ++c) {
    std::uint8_t down = 0;
    for (const CardBase* card : columns[c]->cardStack) {
      p.columns[c].push_back(ToSolver(*card));
      if (!card->flip()) ++down;
    }
    // Just the number of face-down cards is passed on, so it describes the column only while they
    // all lie beneath the face-up ones.
    p.faceDown[c] = down;
  }
  for (const CardSite* site : table.cardSiteList())
    for (const CardBase* card : site->cardStack) {
      std::uint8_t& top = p.foundations[SolverSuit(card->suit)];
      // A foundation shrinks to its highest rank: ace, 2 and 3 of a suit are stored as 3.
      top = std::max<std::uint8_t>(top, static_cast<std::uint8_t>(card->rank));
    }
  for (const CardBase* card : table.cardDeck()->cardStack) p.stock.push_back(ToSolver(*card));
  for (const CardBase* card : table.cardDraw()->cardStack) p.waste.push_back(ToSolver(*card));
  return p;
}

namespace {
CardSlot* Column(const Table& table, int c) {
  const auto& columns = table.cardAnchorList();
  return c >= 0 && c < static_cast<int>(columns.size()) ? columns[c] : nullptr;
}

// The foundation that holds (or would take) cards of the solver's `suit`.
CardSlot* Foundation(const Table& table, int suit) {
  CardSlot* empty = nullptr;
  for (CardSite* site : table.cardSiteList()) {
    if (site->Count() == 0) {
      // The search goes on past an empty pile, because a later one may already hold the suit; the
      // first empty pile is the answer only when none does.
      if (!empty) empty = site;
    } else if (SolverSuit(site->cardStack.front()->suit) == suit) {
      return site;
    }
  }
  return empty;
}

CardBase* Top(CardSlot* slot) {
  return slot && slot->Count() > 0 ? slot->cardStack.back() : nullptr;
}
}  // namespace

TableMove ToTableMove(const Table& table, const solver::Action& action) {
  using Kind = solver::Action::Kind;
  TableMove m;
  switch (action.kind) {
    case Kind::kDraw:
    case Kind::kRecycle:
      m.from = table.cardDeck();
      break;
    case Kind::kWasteToFoundation:
      m.from = table.cardDraw();
      m.card = Top(m.from);
      m.to = m.card ? Foundation(table, SolverSuit(m.card->suit)) : nullptr;
      break;
    case Kind::kWasteToColumn:
      m.from = table.cardDraw();
      m.card = Top(m.from);
      m.to = Column(table, action.to);
      break;
    case Kind::kColumnToFoundation:
      m.from = Column(table, action.from);
      m.card = Top(m.from);
      m.to = m.card ? Foundation(table, SolverSuit(m.card->suit)) : nullptr;
      break;
    case Kind::kColumnToColumn: {
      m.from = Column(table, action.from);
      m.to = Column(table, action.to);
      // The bottom card of the moved run: with 6 cards and a count of 2 it is index 4. The checks
      // keep the index inside the pile.
      if (m.from && action.count >= 1 && m.from->Count() >= action.count)
        m.card = m.from->cardStack[m.from->Count() - action.count];
      break;
    }
    case Kind::kFoundationToColumn:
      m.from = Foundation(table, action.from);
      m.card = Top(m.from);
      m.to = Column(table, action.to);
      break;
  }
  // Draws and recycles leave card and target null by design; for other kinds a null means the
  // action doesn't fit, and the half-filled move is dropped whole.
  if (action.kind != Kind::kDraw && action.kind != Kind::kRecycle && (!m.card || !m.to)) return {};
  return m;
}

}  // namespace game
