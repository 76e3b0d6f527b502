// Solutions replayed on the game's own table: its stock, waste, foundations and
// columns decide whether each move is allowed, so the solver and the game agree on the
// rules (draws, recycles, runs, kings to empty columns, cards back from foundations).
#include <gtest/gtest.h>

#include "TestDeals.h"
#include "engine/base/Log.h"
#include "game/table/CardPiles.h"
#include "game/table/Table.h"
#include "solver/Solver.h"

namespace {

// Solver suits (clubs, diamonds, hearts, spades) to the game's (diamonds 0, hearts 1,
// spades 2, clubs 3).
int GameSuit(int solverSuit) {
  constexpr int kMap[] = {3, 0, 1, 2};
  return kMap[solverSuit];
}

// One fresh game table per replay.
class GameTable {
 public:
  GameTable() {
    engine::log::SetMinimumLevel(engine::LogLevel::Error);
    for (int i = 0; i < 4; ++i) table.cardSiteList()[i]->SetParent({-0.5f + 0.15f * i, 0.8f, 0});
    table.cardDraw()->SetParent({0.35f, 0.8f, 0});
    table.cardDeck()->SetParent({0.5f, 0.8f, 0});
    for (int i = 0; i < 7; ++i) table.cardAnchorList()[i]->SetParent({-0.48f + 0.16f * i, 0.5f, 0});
  }

  game::CardBase* GameCard(solver::Card c) {
    return table.Card(GameSuit(solver::SuitOf(c)), solver::RankOf(c));
  }

  void Deal(const solver::Deal& deal, int draw) {
    host.cardMode = draw;
    for (int col = 0; col < solver::kColumnCount; ++col) {
      std::vector<game::CardBase*> cards;
      for (std::size_t i = 0; i < deal.columns[col].size(); ++i) {
        game::CardBase* card = GameCard(deal.columns[col][i]);
        const bool up = i + 1 == deal.columns[col].size();
        card->Flip(up, false);
        card->set_clickable(up);
        cards.push_back(card);
      }
      table.cardAnchorList()[col]->AddCards(cards, -1);
      table.cardAnchorList()[col]->SetRefresh();
    }
    std::vector<game::CardBase*> stock;
    for (solver::Card c : deal.stock) stock.push_back(GameCard(c));
    table.cardDeck()->AddCards(stock, -1);  // the first card is the stock's top
    table.cardDeck()->SetRefresh();
    Settle();
  }

  void Settle() {
    for (int i = 0; i < 60; ++i) table.Update(1.0f / 60);
  }

  game::CardSlot* FoundationFor(const game::CardBase* card) {
    for (game::CardSite* site : table.cardSiteList())
      if (site->CanDropCard(card)) return site;
    return nullptr;
  }

  // Moves cards from a pile through the game's own move path, after the target pile's
  // own acceptance rule; empty string on success, else what the game refused.
  std::string Send(game::CardSlot* from, int count, game::CardSlot* to) {
    if (!to) return "no foundation takes the card";
    if (from->Count() < count) return "not enough cards";
    std::vector<game::CardBase*> cards(from->cardStack.end() - count, from->cardStack.end());
    for (const game::CardBase* card : cards)
      if (!card->flip()) return "face-down card";
    if (!to->CanDropCard(cards.front())) return "the target pile refuses the card";
    from->OnPrepareSmartMove(cards, to);
    return {};
  }

  std::string Apply(const solver::Action& a) {
    using K = solver::Action::Kind;
    auto* waste = static_cast<game::CardSlot*>(table.cardDraw());
    auto column = [&](int i) { return static_cast<game::CardSlot*>(table.cardAnchorList()[i]); };
    switch (a.kind) {
      case K::kDraw:
        if (!table.cardDeck()->GetTopCard()) return "empty stock";
        table.TapCard(table.cardDeck()->GetTopCard());
        return {};
      case K::kRecycle:
        if (waste->Count() < 2) return "recycle of fewer than two cards";
        table.PressStock();
        return {};
      case K::kWasteToFoundation:
        if (!waste->GetTopCard()) return "empty waste";
        return Send(waste, 1, FoundationFor(waste->GetTopCard()));
      case K::kWasteToColumn:
        return Send(waste, 1, column(a.to));
      case K::kColumnToFoundation:
        if (!column(a.from)->GetTopCard()) return "empty column";
        return Send(column(a.from), 1, FoundationFor(column(a.from)->GetTopCard()));
      case K::kColumnToColumn:
        return Send(column(a.from), a.count, column(a.to));
      case K::kFoundationToColumn:
        for (game::CardSite* site : table.cardSiteList())
          if (site->GetTopCard() && site->GetTopCard()->suit == GameSuit(a.from))
            return Send(site, 1, column(a.to));
        return "no such foundation";
    }
    return "unknown action";
  }

  // Replays a whole solution; empty string when it ends with four full foundations.
  std::string Replay(const solver::Deal& deal, int draw, const std::vector<solver::Action>& actions) {
    Deal(deal, draw);
    for (std::size_t i = 0; i < actions.size(); ++i) {
      const std::string error = Apply(actions[i]);
      if (!error.empty())
        return "action " + std::to_string(i) + " " + solver::ToString(actions[i]) + ": " + error;
      Settle();
    }
    for (game::CardSite* site : table.cardSiteList())
      if (site->Count() != solver::kRankCount) return "the foundations are not full";
    return {};
  }

  game::StandaloneHost host;
  game::Table table{host};
};

std::vector<solver::Action> Solve(const solver::Deal& deal, int draw, std::uint64_t nodes, bool* solved) {
  solver::SolveOptions options;
  options.drawCount = draw;
  options.maxNodes = nodes;
  options.maxMillis = 0;
  solver::Solver solver(options);
  const auto result = solver.Solve(deal);
  *solved = result.verdict == solver::Verdict::kSolvable;
  return result.actions;
}

TEST(GameReplay, TheStairsSolutionWinsOnTheGameTable) {
  const auto deal = solver::testing::StairsDeal();
  for (int draw : {1, 3}) {
    bool solved = false;
    const auto actions = Solve(deal, draw, 100000, &solved);
    ASSERT_TRUE(solved);
    EXPECT_EQ(GameTable().Replay(deal, draw, actions), "") << "draw " << draw;
    // The table really judges: a solution missing a move is refused or ends short.
    auto broken = actions;
    broken.erase(broken.begin() + static_cast<std::ptrdiff_t>(broken.size() / 2));
    EXPECT_NE(GameTable().Replay(deal, draw, broken), "") << "draw " << draw;
  }
}

TEST(GameReplay, SolutionsOfRandomDealsWinOnTheGameTable) {
  for (int draw : {1, 3}) {
    solver::DealRandom random(static_cast<std::uint64_t>(40 + draw));
    int replayed = 0;
    for (int i = 0; i < 12 && replayed < 4; ++i) {
      const solver::Deal deal = solver::RandomDeal(random);
      bool solved = false;
      const auto actions = Solve(deal, draw, 20000, &solved);
      if (!solved) continue;
      ++replayed;
      EXPECT_EQ(GameTable().Replay(deal, draw, actions), "") << "draw " << draw << ": " << deal.ToString();
    }
    EXPECT_GE(replayed, 2) << "draw " << draw;
  }
}

}  // namespace
