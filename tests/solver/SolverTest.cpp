#include <gtest/gtest.h>
#include <pthread.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "TestDeals.h"
#include "solver/Checker.h"
#include "solver/Solver.h"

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

// The move restrictions (duties, the lost-position proof, the move filters) must never
// turn a won deal into a lost one: on random deals every verdict both searches reach
// must agree, and the restricted search must decide at least as many.
TEST_P(SolverByDraw, RestrictedSearchAgreesWithThePlainExhaustiveSearch) {
  DealRandom random(20261222);
  SolveOptions plainOptions = Options(GetParam(), 40000);
  plainOptions.prune = false;
  Solver restricted(Options(GetParam(), 40000));
  Solver plain(plainOptions);
  int decidedRestricted = 0, decidedPlain = 0, lost = 0;
  for (int i = 0; i < 60; ++i) {
    const Deal deal = RandomDeal(random);
    const Verdict a = restricted.Solve(deal).verdict;
    const Verdict b = plain.Solve(deal).verdict;
    if (a != Verdict::kUnknown && b != Verdict::kUnknown) {
      EXPECT_EQ(a, b) << deal.ToString();
    }
    decidedRestricted += a != Verdict::kUnknown;
    decidedPlain += b != Verdict::kUnknown;
    lost += a == Verdict::kUnsolvable;
  }
  EXPECT_GE(decidedRestricted, decidedPlain);
  EXPECT_GT(lost, 0);  // the comparison covers unsolvable verdicts too
}

// The plain search is the reference the restricted one is checked against, so it must
// keep every position apart: this deal's quick win was lost when it took two placements
// of a run on twin cards as one (which only the restricted search's duties make sound).
TEST(Solver, ThePlainSearchKeepsRunsOnTwinCardsApart) {
  const auto deal = ParseDeal(
      "2C 8H AH QD 8S 7D QC 6H JC TD 7S 3D 8D 6D JD AC 4C 9C JS KH 4D 5S TS TH 4H 5D 5H 3C 4S 3S "
      "QH 3H KS 7H AS 9S 9D KC 5C 2S 8C 2D 9H 6C 2H QS 7C KD AD JH 6S TC");
  ASSERT_TRUE(deal);
  SolveOptions options = Options(1);
  options.prune = false;
  Solver plain(options);
  EXPECT_EQ(plain.Solve(*deal).verdict, Verdict::kSolvable);
}

// A four of hearts sits on its two black fives and on the ace of hearts, all face
// down in the same column: it can never leave, so the ace never comes up. The search
// proves the loss at once instead of trying every rearrangement of the other cards.
TEST_P(SolverByDraw, ProvesABuriedAceLostWithoutSearching) {
  DealRandom random(5);
  Deal deal = RandomDeal(random);
  const Card column[kColumnCount] = {MakeCard(kHearts, 1), MakeCard(kClubs, 5), MakeCard(kSpades, 5),
                                     deal.columns[6][3],   deal.columns[6][4],  deal.columns[6][5],
                                     MakeCard(kHearts, 4)};
  // Swap the five chosen cards into column 7 from wherever they are.
  for (int i = 0; i < kColumnCount; ++i) {
    Card* at = nullptr;
    for (auto& col : deal.columns)
      for (Card& c : col)
        if (c == column[i]) at = &c;
    for (Card& c : deal.stock)
      if (c == column[i]) at = &c;
    std::swap(*at, deal.columns[6][i]);
  }
  ASSERT_TRUE(deal.IsValid());
  Solver solver(Options(GetParam(), 50));
  EXPECT_EQ(solver.Solve(deal).verdict, Verdict::kUnsolvable) << deal.ToString();
}

INSTANTIATE_TEST_SUITE_P(DrawOneAndThree, SolverByDraw, ::testing::Values(1, 3));

// Lost deals that take a plain search of the rest over a million positions, and the
// proof a few: twins (same rank and colour) share their two parents, which hold one card
// at a time.
struct QuickLoss {
  const char* name;
  std::uint64_t nodes;
  const char* deal;
};

void PrintTo(const QuickLoss& c, std::ostream* out) { *out << c.name; }

class ProvedLost : public ::testing::TestWithParam<std::tuple<int, QuickLoss>> {};

TEST_P(ProvedLost, WithinAFewPositions) {
  const auto [draw, loss] = GetParam();
  const auto deal = ParseDeal(loss.deal);
  ASSERT_TRUE(deal.has_value());
  Solver solver(Options(draw, loss.nodes));
  EXPECT_EQ(solver.Solve(*deal).verdict, Verdict::kUnsolvable);
}

INSTANTIATE_TEST_SUITE_P(
    Solver, ProvedLost,
    ::testing::Combine(
        ::testing::Values(1, 3),
        ::testing::Values(
            // Column 6 holds, from the top, TS TC JD 4H 8C 5S. The ten of clubs can only
            // leave onto a red jack (the clubs below eight stay buried under it): the jack
            // of diamonds lies under it, and the ten of spades, which leaves first, can
            // only take the jack of hearts and never leave it (the five of spades is
            // buried too). So nothing below the ten of clubs ever comes up.
            QuickLoss{"ACardUnderItsTwinWhoseOtherParentIsBuried", 50,
                      "4C 7D 2D QH 4D 5S 6D 7C JS KH 3D 8C 8D 3S 9C QS 4H AS 8S 9H JD 8H 2S TC 5H TS 9D AD "
                      "KC 9S AC TD 7H 2C 6H JH QC KS 6C 5D 2H 5C 4S QD 3C 3H 7S KD TH JC AH 6S"},
            // Lost only when, for pairs of twins, each is tried as the second to leave
            // (which then needs both parents free at once).
            QuickLoss{"TwinsLostWhicheverLeavesFirst", 20000,
                      "9S KH 6H 9H 3D 8C 6D 3H 2D KS TC QD 8H AC 4C AD 5S 6C 8S 2H JC 3C 4S 8D 4D TD 5C JD "
                      "2C 4H 5H JS 9D JH TH KC 2S KD 6S QC 3S 7D QH TS 5D 9C 7C 7S AS AH 7H QS"},
            // The jack of hearts covers the two of clubs, and both black queens lie under
            // it, so it must go up, after the ten of hearts. The ten of clubs lies above
            // that ten and leaves first, onto a red jack: on the jack of hearts it keeps
            // it down until the clubs are up, and the jack of diamonds has nowhere to lie.
            QuickLoss{"AParentKeptDownByACardThatMustLeaveFirst", 50,
                      "6D 2H 7C 9S TD 6C QS AS JS 5H QH 4D 3D QD KS AD TH QC 9C 2S TC 4C AC TS 2C 7H 5C JH "
                      "9D 4S KC KD 7S 2D 9H KH 7D 5D JD 3H 3C JC AH 6H 6S 4H 3S 8S 8H 8C 5S 8D"},
            // Lost after many rearrangements of the same runs: counting two runs on two
            // covered twin parents as one whichever carries which, the search ends within
            // about 70,000 positions instead of well over 300,000.
            QuickLoss{"RunsOnTwinParentsWhicheverCarriesWhich", 100000,
                      "JC TH 4D AH 3S AD TC TD 2D 5D 9C QD 2H QC 9S 7H 8C 5H TS KH QH 3H 6H KD KS JS 6D 2C "
                      "JH KC 6S AS 4S 4C 6C 9H JD 2S AC 5S QS 4H 7C 7D 9D 8S 5C 3D 7S 8D 3C 8H"},
            // Lost after many runs moved from one twin parent to the other and straight
            // back: with the way back closed, about 8,000 positions in draw one and
            // 12,000 in draw three instead of 35,000 and 52,000.
            QuickLoss{"ARunSplitOffNeverComesStraightBack", 20000,
                      "TD 5S 3S JC AC TS 7S 4C JS KC 8H 8C JD 2S 6D 4H 6S TC 7H QD 7C 2H KD 5H 6H 4D AD 9H "
                      "KS AH AS QS 5C QC 7D 8S 3C 3D QH TH 2D 2C JH 3H 6C 4S 9S 5D 9C 9D KH 8D"},
            // Lost after many foundation cards taken down that nothing could then join:
            // with those moves left out, about 8,000 positions in draw one instead of
            // 12,000.
            QuickLoss{"AFoundationCardNothingCanJoinStaysUp", 10000,
                      "4H AD 3H JD AS 9C 6S 5D QD 8D TC KD 8S TD QC QH 5C 5S JH TH 4C 7D KC 2D 7S KH 2S 4S "
                      "TS 2H 3S 8C 9S 8H 9D 7H 6C KS AC QS 3D 6D 4D 6H 2C 7C JC 3C 9H JS 5H AH"})),
    [](const ::testing::TestParamInfo<std::tuple<int, QuickLoss>>& info) {
      return std::string(std::get<1>(info.param).name) + "_Draw" + std::to_string(std::get<0>(info.param));
    });

// Deals won only through a move the search restrictions could easily lose.
struct RareWin {
  const char* name;
  int draw;
  const char* deal;
};

void PrintTo(const RareWin& c, std::ostream* out) {
  *out << c.name << " (draw " << c.draw << ")";
}

class WonOnlyThrough : public ::testing::TestWithParam<RareWin> {};

TEST_P(WonOnlyThrough, ARareMoveAndIsWonWithACheckedSolution) {
  const auto deal = ParseDeal(GetParam().deal);
  ASSERT_TRUE(deal);
  Solver solver(Options(GetParam().draw));
  const SolveResult result = solver.Solve(*deal);
  ASSERT_EQ(result.verdict, Verdict::kSolvable);
  EXPECT_TRUE(CheckSolution(*deal, GetParam().draw, result.actions).won);
}

INSTANTIATE_TEST_SUITE_P(
    Solver, WonOnlyThrough,
    ::testing::Values(
        // A stock card laid on a column for a card that then goes up straight away,
        // leaving the column as it was: the move still counts as using it.
        RareWin{"AStockCardWhoseUseIsPlayedUpAtOnce", 1,
                "6S 5C 8S 3H TH 2D 4S AC 2C 8C 7H 6C 9C QS 8H KS 6D 4H QC 6H 5D JH 7C AS 3C 2S 5H AH 9H KD "
                "TC JD 4C 9S AD 3D KC JS QH 3S 5S TD 4D 9D QD 7S TS JC 2H 7D KH 8D"},
        // Two positions that differ only in which of two twin cards a run lies on count
        // as one; the move from one placement to the other (a split, with its duty) must
        // still be searched although the other placement's class is in the table.
        RareWin{"TheSplitBetweenTwinPlacements", 1,
                "6C 9S KC 7D JC TD AD AS 3C AC TH KH QS 2C QC JD 6S 8D JS 9D 8S JH 2H 3D 3H 2D 7S 6D 9H 5H "
                "7C 8C 4D QH AH TS 3S QD KD 4S 5S 5C 8H TC 2S 4H 4C 7H KS 5D 6H 9C"},
        // The spades from three to seven all wait in the stock and fit their foundation
        // in turn, and the four is needed on a red five long before the others can find
        // places: a stock card may go up early, but not with more stock cards on it.
        RareWin{"AStockCardNeededWhileTheNextOnesAreStillInTheStock", 1,
                "8D 9H AC 5H QH QS 4D 7C 6D 3D TD AD AH QD TH 8S 6C 3C JD 2D JH 8C 6H KD 4C KS 3H JS "
                "AS 9D JC 5C KC 2C 5S 5D 7H QC 7D 8H 3S 6S 2S TS 2H 9C 9S 7S TC 4H 4S KH"},
        // Stock cards laid on columns where nothing will join them: in draw three that
        // changes which stock cards the draws turn up.
        RareWin{"StockCardsLaidDownJustToChangeWhatComesUp", 3,
                "TC 3D 2D 5D 8H 8S 3C KH TH AH QD KS KD 6D KC 7C 8C JS 3H TS 2H AD 4D 4C JH 2C JC 7D QH 4S "
                "9S 2S 6S 9H 7S 5C 9C 9D AS 8D 5H 6H 4H 5S QC TD 7H QS AC JD 3S 6C"},
        // The four of diamonds laid on the five of clubs is used by the four of clubs
        // coming down, whose three then lies on that four: a card laid on the way is a
        // place for the cards after it.
        RareWin{"AFoundationCardThatComesDownOntoACardJustLaid", 1,
                "2S 4H QC 8H 6H AH JD 9H 5D 5C TS AD 6S KH QS KC 3S TH 6D QD 8C 2D 4C TC JC 9D QH AC "
                "KD 7D 9C 5S 4D 6C JH 7S 7H 3C 9S JS 3D KS 8S 4S 7C 2H 8D 3H 5H 2C TD AS"}),
    [](const ::testing::TestParamInfo<RareWin>& info) { return std::string(info.param.name); });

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

// Lost in draw one, which its search proves within a few thousand positions, while the
// draw-three search alone is still open after a hundred thousand: the draw-three solve
// gets its verdict from the draw-one search, within the same position budget.
TEST(Solver, ADrawThreeDealLostInDrawOneIsProvedLostThere) {
  const auto deal = ParseDeal(
      "6D 5C 7S 7H 2S KC 9S 4S KH 6C QH 2H JH TS AH 3D QC 8D 6H 9C JS TH 8H 6S 9D TD 8S 4H 7D JC "
      "2D 5D 8C 4D KD 5S 2C AD KS 7C 5H 3S TC AS 4C AC 3H QS 9H QD JD 3C");
  ASSERT_TRUE(deal);
  SolveOptions options = Options(3, 100000);
  options.drawOneProof = false;
  EXPECT_EQ(Solver(options).Solve(*deal).verdict, Verdict::kUnknown);
  options.drawOneProof = true;
  const SolveResult result = Solver(options).Solve(*deal);
  EXPECT_EQ(result.verdict, Verdict::kUnsolvable);
  EXPECT_LE(result.nodes, options.maxNodes);
  EXPECT_EQ(Solver(Options(1, 100000)).Solve(*deal).verdict, Verdict::kUnsolvable);
}

// Runs `work` on a thread with a small stack, as a worker thread of a tool might have.
void RunWithSmallStack(void (*work)(void*), void* arg) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 64u << 10);
  pthread_t thread;
  struct Call {
    void (*work)(void*);
    void* arg;
  } call{work, arg};
  ASSERT_EQ(pthread_create(
                &thread, &attr,
                [](void* p) -> void* {
                  auto* c = static_cast<Call*>(p);
                  c->work(c->arg);
                  return nullptr;
                },
                &call),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

TEST(Solver, LongSearchPathsDoNotNeedTheCallStack) {
  // Hard deals lead the search thousands of moves deep; the path lives on the heap, so a
  // small thread stack is enough and the verdicts are those of the main thread.
  struct Run {
    std::vector<Deal> deals;
    std::vector<Verdict> verdicts;
  } run;
  // The 21st deal of this seed takes the draw-one search about 240 moves deep within
  // its budget; a recursive search would need some 170 KB of stack for that.
  DealRandom random(23);
  for (int i = 0; i < 20; ++i) RandomDeal(random);
  run.deals.push_back(RandomDeal(random));
  RunWithSmallStack(
      [](void* p) {
        auto* r = static_cast<Run*>(p);
        Solver solver(Options(1, 100000));
        for (const Deal& deal : r->deals) r->verdicts.push_back(solver.Solve(deal).verdict);
      },
      &run);
  Solver solver(Options(1, 100000));
  ASSERT_EQ(run.verdicts.size(), run.deals.size());
  for (std::size_t i = 0; i < run.deals.size(); ++i)
    EXPECT_EQ(run.verdicts[i], solver.Solve(run.deals[i]).verdict) << run.deals[i].ToString();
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
