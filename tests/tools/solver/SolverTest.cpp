#include <gtest/gtest.h>

#include "TestDeals.h"
#include "tools/solver/Checker.h"
#include "tools/solver/Solver.h"

namespace solver {
namespace {

SolveOptions Options(int draw, std::uint64_t nodes = 200000) {
  SolveOptions options;
  options.drawCount = draw;
  options.maxNodes = nodes;
  options.maxMillis = 0;  // node budgets keep the tests independent of machine speed
  options.maxTableBytes = 64u << 20;
  return options;
}

class SolverByDraw : public ::testing::TestWithParam<int> {};

TEST_P(SolverByDraw, WinsTheStairsDealWithACheckedSolution) {
  const Deal deal = testing::StairsDeal();
  ASSERT_TRUE(deal.IsValid());
  Solver solver(Options(GetParam()));
  const SolveResult result = solver.Solve(deal);
  ASSERT_EQ(result.verdict, Verdict::kSolvable) << result.error;
  const CheckResult check = CheckSolution(deal, GetParam(), result.actions);
  EXPECT_TRUE(check.legal && check.won) << check.error;
}

TEST_P(SolverByDraw, ProvesTheDeadDealUnsolvable) {
  const Deal deal = testing::DeadDeal();
  ASSERT_TRUE(deal.IsValid());
  Solver solver(Options(GetParam()));
  const SolveResult result = solver.Solve(deal);
  EXPECT_EQ(result.verdict, Verdict::kUnsolvable);
  EXPECT_TRUE(result.actions.empty());
}

// Random deals: every solution the solver reports must replay as a legal win, and a
// solution with its last action removed must not win.
TEST_P(SolverByDraw, EverySolutionOfRandomDealsReplaysAsAWin) {
  DealRandom random(7);
  Solver solver(Options(GetParam(), 20000));
  int solved = 0;
  for (int i = 0; i < 40; ++i) {
    const Deal deal = RandomDeal(random);
    const SolveResult result = solver.Solve(deal);
    EXPECT_TRUE(result.error.empty()) << result.error;
    if (result.verdict != Verdict::kSolvable) continue;
    ++solved;
    const CheckResult check = CheckSolution(deal, GetParam(), result.actions);
    ASSERT_TRUE(check.legal && check.won) << deal.ToString() << "\n" << check.error;
    std::vector<Action> cut = result.actions;
    cut.pop_back();
    EXPECT_FALSE(CheckSolution(deal, GetParam(), cut).won);
  }
  EXPECT_GE(solved, 20);  // most deals are won well within the budget
}

INSTANTIATE_TEST_SUITE_P(DrawOneAndThree, SolverByDraw, ::testing::Values(1, 3));

TEST(Solver, LaysStockCardsDownInDrawThreeJustToChangeWhatComesUp) {
  // Won only by laying stock cards on columns where nothing will join them: in draw
  // three that changes which stock cards the draws turn up.
  const auto deal = ParseDeal(
      "TC 3D 2D 5D 8H 8S 3C KH TH AH QD KS KD 6D KC 7C 8C JS 3H TS 2H AD 4D 4C JH 2C JC 7D QH 4S 9S 2S 6S 9H "
      "7S 5C 9C 9D AS 8D 5H 6H 4H 5S QC TD 7H QS AC JD 3S 6C");
  ASSERT_TRUE(deal);
  Solver solver(Options(3));
  const SolveResult result = solver.Solve(*deal);
  ASSERT_EQ(result.verdict, Verdict::kSolvable);
  EXPECT_TRUE(CheckSolution(*deal, 3, result.actions).won);
}

TEST(Solver, AnswersUnknownWhenTheNodeBudgetRunsOut) {
  DealRandom random(11);
  Solver solver(Options(1, 1));
  int unknown = 0;
  for (int i = 0; i < 10; ++i) unknown += solver.Solve(RandomDeal(random)).verdict == Verdict::kUnknown;
  EXPECT_GT(unknown, 0);
}

TEST(Solver, DrawThreeIsNeverEasierThanDrawOneOnTheSameDeals) {
  // A draw-three game can be replayed in draw one (every draw-three waste card is
  // reachable by single draws too), so a draw-three win implies a draw-one win.
  DealRandom random(3);
  Solver one(Options(1, 20000));
  Solver three(Options(3, 20000));
  for (int i = 0; i < 15; ++i) {
    const Deal deal = RandomDeal(random);
    const Verdict v3 = three.Solve(deal).verdict;
    const Verdict v1 = one.Solve(deal).verdict;
    if (v3 == Verdict::kSolvable) {
      EXPECT_NE(v1, Verdict::kUnsolvable) << deal.ToString();
    }
  }
}

TEST(Solver, ReportsTheTableSizeItUsed) {
  Solver solver(Options(1));
  const SolveResult result = solver.Solve(testing::StairsDeal());
  EXPECT_GT(result.tableBytes, 0u);
  EXPECT_LE(result.tableBytes, 64u << 20);
}

TEST(Solver, RejectsAnInvalidDeal) {
  Deal deal = testing::StairsDeal();
  deal.stock[0] = deal.stock[1];
  Solver solver(Options(1));
  const SolveResult result = solver.Solve(deal);
  EXPECT_EQ(result.verdict, Verdict::kUnknown);
  EXPECT_FALSE(result.error.empty());
}

}  // namespace
}  // namespace solver
