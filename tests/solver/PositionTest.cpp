// Solving from any point of a game: positions checked before solving, positions played
// from a deal keep its verdict, limited recycles, solves in slices and cancelled solves.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "TestDeals.h"
#include "solver/Checker.h"
#include "solver/Position.h"
#include "solver/Solver.h"

namespace solver {
namespace {

SolveOptions Budget(std::uint64_t nodes) {
  SolveOptions options;
  options.maxNodes = nodes;
  options.maxMillis = 0;
  options.maxTableBytes = 64u << 20;
  return options;
}

Card C(const char* name) {
  return *ParseCard(name);
}

// Every action the table could offer; the checker says which are legal.
std::vector<Action> EveryAction() {
  using K = Action::Kind;
  std::vector<Action> all{{K::kDraw}, {K::kRecycle}, {K::kWasteToFoundation}};
  for (std::uint8_t to = 0; to < kColumnCount; ++to) all.push_back({K::kWasteToColumn, 0, to});
  for (std::uint8_t from = 0; from < kColumnCount; ++from) {
    all.push_back({K::kColumnToFoundation, from});
    for (std::uint8_t to = 0; to < kColumnCount; ++to)
      for (std::uint8_t count = 1; count <= 13 && from != to; ++count)
        all.push_back({K::kColumnToColumn, from, to, count});
  }
  for (std::uint8_t suit = 0; suit < kSuitCount; ++suit)
    for (std::uint8_t to = 0; to < kColumnCount; ++to) all.push_back({K::kFoundationToColumn, suit, to});
  return all;
}

// Plays `moves` random legal actions from the position, through the checker's rules.
Position PlayRandomly(Position position, DealRandom& random, int moves) {
  static const std::vector<Action> all = EveryAction();
  for (int i = 0; i < moves; ++i) {
    std::vector<Position> next;
    for (const Action& action : all) {
      Position p = position;
      if (ApplyAction(p, action).empty()) next.push_back(std::move(p));
    }
    if (next.empty()) break;
    position = next[random.Below(static_cast<std::uint32_t>(next.size()))];
  }
  return position;
}

Position PlayPrefix(Position position, const std::vector<Action>& actions, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(ApplyAction(position, actions[i]), "");
  return position;
}

// Nearly won: the clubs alone are left, the ace and two in the waste with the two on
// top, the others topping all seven columns (no column free for a king to come down
// and start a run the two could go on). Only turning the waste over wins in draw one;
// in draw three the two always comes up over the ace again.
Position OneRecycleFromTheWin() {
  Position p;
  p.foundations = {0, 13, 13, 13};
  p.columns = {{{C("KC"), C("3C")},
                {C("QC"), C("4C")},
                {C("JC"), C("5C")},
                {C("TC"), C("6C")},
                {C("7C")},
                {C("8C")},
                {C("9C")}}};
  p.faceDown = {1, 1, 1, 1, 0, 0, 0};
  p.waste = {C("AC"), C("2C")};
  return p;
}

TEST(Position, CheckAcceptsReachablePositionsAndSaysWhatIsWrongWithOthers) {
  EXPECT_TRUE(CheckPosition(OneRecycleFromTheWin()));
  EXPECT_TRUE(CheckPosition(PositionFromDeal(testing::StairsDeal(), 3)));
  struct Fault {
    const char* name;
    std::function<void(Position&)> spoil;
  };
  const std::vector<Fault> faults{
      {"a card twice", [](Position& p) { p.waste[0] = C("2C"); }},
      {"a card missing", [](Position& p) { p.waste.pop_back(); }},
      {"a card on its foundation and in a column", [](Position& p) { p.foundations[0] = 3; }},
      {"a foundation over the king", [](Position& p) { p.foundations[1] = 14; }},
      {"a face-down top card", [](Position& p) { p.faceDown[4] = 1; }},
      {"seven face-down cards",
       [](Position& p) {
         p.columns[2] = {C("KH"), C("QH"), C("JH"), C("TH"), C("9H"), C("8H"), C("7H"), C("5C")};
         p.faceDown[2] = 7;
         p.foundations[2] = 6;
       }},
      {"a face-up stack that is no run", [](Position& p) { p.faceDown[0] = 0; }},
      {"face-down cards in an empty column",
       [](Position& p) {
         p.columns[6].clear();
         p.waste.insert(p.waste.begin(), C("9C"));
         p.faceDown[6] = 1;
       }},
      {"draw two", [](Position& p) { p.drawCount = 2; }},
      {"a negative recycle count", [](Position& p) { p.recyclesLeft = -2; }},
  };
  for (const Fault& fault : faults) {
    Position p = OneRecycleFromTheWin();
    fault.spoil(p);
    std::string error;
    EXPECT_FALSE(CheckPosition(p, &error)) << fault.name;
    EXPECT_FALSE(error.empty()) << fault.name;
    const SolveResult result = Solver(Budget(1000)).Solve(p);
    EXPECT_EQ(result.verdict, Verdict::kUnknown) << fault.name;
    EXPECT_NE(result.error.find("invalid position"), std::string::npos) << fault.name;
  }
}

TEST(Position, ADealsStartingPositionSolvesExactlyAsTheDeal) {
  DealRandom random(5);
  for (int draw : {1, 3}) {
    SolveOptions options = Budget(20000);
    options.drawCount = draw;
    Solver solver(options);
    for (int i = 0; i < 12; ++i) {
      const Deal deal = RandomDeal(random);
      const SolveResult fromDeal = solver.Solve(deal);
      const SolveResult fromPosition = solver.Solve(PositionFromDeal(deal, draw));
      EXPECT_EQ(fromDeal.verdict, fromPosition.verdict) << deal.ToString();
      EXPECT_EQ(fromDeal.nodes, fromPosition.nodes) << deal.ToString();
      EXPECT_EQ(fromDeal.actions, fromPosition.actions) << deal.ToString();
    }
  }
}

// A game part played keeps the deal's verdict: a win stays a win along its solution,
// and no position reached from a lost deal, however it was played, can be won. The
// solutions found from the played positions replay legally from there.
class PlayedPositions : public ::testing::TestWithParam<int> {};

TEST_P(PlayedPositions, KeepTheVerdictOfTheDealReplayedToThere) {
  const int draw = GetParam();
  SolveOptions options = Budget(100000);
  options.drawCount = draw;
  Solver solver(options);
  DealRandom random(static_cast<std::uint64_t>(40 + draw));
  int won = 0, lost = 0;
  for (int i = 0; i < 30; ++i) {
    const Deal deal = RandomDeal(random);
    const SolveResult whole = solver.Solve(deal);
    const Position start = PositionFromDeal(deal, draw);
    if (whole.verdict == Verdict::kSolvable) {
      ++won;
      for (std::size_t cut : {whole.actions.size() / 3, whole.actions.size() * 2 / 3}) {
        const Position played = PlayPrefix(start, whole.actions, cut);
        ASSERT_TRUE(CheckPosition(played));
        const SolveResult rest = solver.Solve(played);
        EXPECT_EQ(rest.verdict, Verdict::kSolvable) << deal.ToString() << " after " << cut;
        const CheckResult check = CheckSolution(played, rest.actions);
        EXPECT_TRUE(check.legal && check.won) << check.error;
      }
    } else if (whole.verdict == Verdict::kUnsolvable) {
      ++lost;
      for (int moves : {5, 25}) {
        const Position played = PlayRandomly(start, random, moves);
        ASSERT_TRUE(CheckPosition(played));
        EXPECT_NE(solver.Solve(played).verdict, Verdict::kSolvable) << deal.ToString() << " after " << moves;
      }
    }
  }
  EXPECT_GT(won, 5);
  EXPECT_GT(lost, 0);
}

INSTANTIATE_TEST_SUITE_P(DrawOneAndThree, PlayedPositions, ::testing::Values(1, 3));

TEST(Position, LimitedRecyclesDecideTheGame) {
  struct Case {
    int draw, recycles;
    Verdict verdict;
  };
  for (const Case& c : {Case{1, 0, Verdict::kUnsolvable}, Case{1, 1, Verdict::kSolvable},
                        Case{1, kUnlimitedRecycles, Verdict::kSolvable}, Case{3, 5, Verdict::kUnsolvable},
                        Case{3, kUnlimitedRecycles, Verdict::kUnsolvable}}) {
    Position p = OneRecycleFromTheWin();
    p.drawCount = c.draw;
    p.recyclesLeft = c.recycles;
    const SolveResult result = Solver(Budget(10000)).Solve(p);
    EXPECT_EQ(result.verdict, c.verdict)
        << "draw " << c.draw << ", recycles " << c.recycles << ": " << ToString(result.actions);
    if (result.verdict == Verdict::kSolvable) {
      EXPECT_TRUE(CheckSolution(p, result.actions).won);
    }
  }
  Position none = OneRecycleFromTheWin();
  none.recyclesLeft = 0;
  EXPECT_EQ(ApplyAction(none, {Action::Kind::kRecycle}), "no recycles left");
}

// With the recycles limited the draw-one shortcuts of the stock no longer hold (a card
// passed may be lost for good), so random deals are checked against the plain search,
// and fewer recycles never win more.
TEST(Position, LimitedRecyclesAgreeWithThePlainSearch) {
  DealRandom random(77);
  for (int draw : {1, 3}) {
    SolveOptions plainOptions = Budget(20000);
    plainOptions.prune = false;
    Solver restricted(Budget(20000)), plain(plainOptions);
    int decided = 0;
    for (int i = 0; i < 20; ++i) {
      const Deal deal = RandomDeal(random);
      Verdict fewer = Verdict::kUnsolvable;
      for (int recycles : {0, 1, 2, kUnlimitedRecycles}) {
        const Position p = PositionFromDeal(deal, draw, recycles);
        const SolveResult a = restricted.Solve(p);
        const Verdict b = plain.Solve(p).verdict;
        if (a.verdict != Verdict::kUnknown && b != Verdict::kUnknown) {
          EXPECT_EQ(a.verdict, b) << deal.ToString() << " draw " << draw << " recycles " << recycles;
          ++decided;
        }
        if (a.verdict == Verdict::kSolvable) {
          EXPECT_TRUE(CheckSolution(p, a.actions).won) << deal.ToString();
        }
        if (fewer == Verdict::kSolvable) {
          EXPECT_NE(a.verdict, Verdict::kUnsolvable) << deal.ToString();
        }
        fewer = a.verdict;
      }
    }
    EXPECT_GT(decided, 20);
  }
}

TEST(Solver, SlicesReachTheVerdictOfOneSolve) {
  DealRandom random(9);
  for (int draw : {1, 3}) {
    SolveOptions options = Budget(60000);
    options.drawCount = draw;
    Solver whole(options), sliced(options);
    int slicesOfTheLongest = 0;
    for (int i = 0; i < 20; ++i) {
      const Position p = PositionFromDeal(RandomDeal(random), draw);
      const SolveResult expected = whole.Solve(p);
      ASSERT_TRUE(sliced.Start(p));
      int slices = 1;
      while (sliced.Step(50) == Solver::Progress::kRunning) ++slices;
      const SolveResult& result = sliced.Result();
      EXPECT_EQ(result.verdict, expected.verdict);
      EXPECT_LE(result.nodes, options.maxNodes + 50);
      if (result.verdict == Verdict::kSolvable) {
        EXPECT_TRUE(CheckSolution(p, result.actions).won);
      }
      slicesOfTheLongest = std::max(slicesOfTheLongest, slices);
    }
    EXPECT_GT(slicesOfTheLongest, 10) << "some solve must run over many slices";
  }
}

TEST(Solver, CancelStopsASolveFromAnotherThread) {
  // Lost, but without the draw-one search the draw-three search alone runs for seconds.
  const auto deal = ParseDeal(
      "6D 5C 7S 7H 2S KC 9S 4S KH 6C QH 2H JH TS AH 3D QC 8D 6H 9C JS TH 8H 6S 9D TD 8S 4H 7D JC "
      "2D 5D 8C 4D KD 5S 2C AD KS 7C 5H 3S TC AS 4C AC 3H QS 9H QD JD 3C");
  ASSERT_TRUE(deal);
  SolveOptions options = Budget(0);
  options.drawOneProof = false;
  options.maxTableBytes = 256u << 20;
  Solver solver(options);
  const Position hard = PositionFromDeal(*deal, 3);
  SolveResult result;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    result = solver.Solve(hard);
    done = true;
  });
  // Start clears an earlier cancel, so a loaded machine that starts the worker late
  // gets the cancel again.
  while (!done) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    solver.Cancel();
  }
  worker.join();
  EXPECT_EQ(result.verdict, Verdict::kUnknown);
  EXPECT_TRUE(result.cancelled);
  // It was stopped while searching, not before it began; how far it got in 30 ms
  // depends on the machine (a sanitizer build on a busy one manages a few hundred).
  EXPECT_GT(result.nodes, 0u);

  // The caller's own flag stops a sliced solve at its next positions, and a new Start
  // is not cancelled by the last one's Cancel.
  std::atomic<bool> stop{true};
  SolveOptions flagged = options;
  flagged.cancel = &stop;
  Solver stopped(flagged);
  ASSERT_TRUE(stopped.Start(hard));
  EXPECT_EQ(stopped.Step(0), Solver::Progress::kDone);
  EXPECT_EQ(stopped.Result().verdict, Verdict::kUnknown);
  EXPECT_TRUE(stopped.Result().cancelled);
  EXPECT_LT(stopped.Result().nodes, 200u);
  Solver fresh(Budget(1000));
  fresh.Cancel();
  EXPECT_EQ(fresh.Solve(PositionFromDeal(testing::DeadDeal(), 3)).verdict, Verdict::kUnsolvable);
}

}  // namespace
}  // namespace solver
