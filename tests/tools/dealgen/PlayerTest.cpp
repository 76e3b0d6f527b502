// The player model: every game it plays replays legally through the independent
// checker, it decides on what a player sees alone, and it wins a share of deals.
#include <gtest/gtest.h>

#include "solver/Checker.h"
#include "tests/solver/TestDeals.h"
#include "tools/dealgen/Player.h"

namespace dealgen {
namespace {

TEST(Player, EveryGameReplaysLegallyThroughTheChecker) {
  for (int draw : {1, 3}) {
    solver::DealRandom random(static_cast<std::uint64_t>(100 + draw));
    int won = 0;
    for (int i = 0; i < 300; ++i) {
      const solver::Deal deal = solver::RandomDeal(random);
      const PlayedGame game = PlayLikeAPerson(deal, draw);
      const solver::CheckResult check = solver::CheckSolution(deal, draw, game.actions);
      ASSERT_TRUE(check.legal) << deal.ToString() << "\n" << check.error;
      EXPECT_EQ(check.won, game.won) << deal.ToString();
      won += game.won;
    }
    // About two in five deals in draw one and one in ten in draw three.
    EXPECT_GT(won, draw == 1 ? 90 : 15) << "draw " << draw;
    EXPECT_LT(won, draw == 1 ? 180 : 60) << "draw " << draw;
  }
  EXPECT_TRUE(PlayLikeAPerson(solver::testing::StairsDeal(), 3).won);
  EXPECT_FALSE(PlayLikeAPerson(solver::testing::DeadDeal(), 1).won);
}

TEST(Player, DecidesOnWhatAPlayerSees) {
  // The same table with other face-down cards and another stock order (the two are
  // swapped) looks the same to a player, so the model's first choice is the same.
  solver::DealRandom random(5);
  for (int i = 0; i < 50; ++i) {
    const solver::Deal deal = solver::RandomDeal(random);
    solver::Position a = solver::PositionFromDeal(deal, 1);
    solver::Position b = a;
    std::swap(b.columns[6][0], b.stock[5]);
    std::swap(b.columns[3][1], b.stock[0]);
    PlayerMemory ma, mb;
    EXPECT_EQ(ChooseAction(ViewOf(a), ma), ChooseAction(ViewOf(b), mb)) << deal.ToString();
  }
}

}  // namespace
}  // namespace dealgen
