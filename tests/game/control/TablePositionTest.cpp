// The live table read as a solver position, and solver actions mapped back onto piles.
#include "../table/TableFixture.h"
#include "game/control/TablePosition.h"
#include "solver/Checker.h"
#include "solver/Solver.h"

namespace game::testing {
namespace {

solver::Card S(const char* name) {
  CardName c = Parse(name);
  return solver::MakeCard(SolverSuit(c.suit), c.rank);
}

class TablePositionTest : public TableTest {
 protected:
  // A small game in the middle: two foundations started, a face-down card under a run,
  // a stock and a waste.
  void Arrange() {
    Put(Site(0), {"AD", "2D"});
    Put(Site(1), {"AC"});
    Put(Col(0), {"_9S", "KH", "QS"});
    Put(Col(1), {"3D"});
    Put(Stock(), {"2C", "JH"});
    Put(Waste(), {"3C"});
    Settle();
  }
  solver::Position Read() { return ReadTablePosition(table, 1); }
};

TEST_F(TablePositionTest, ReadsPilesWithSuitsFaceDownCardsAndFoundations) {
  Arrange();
  const solver::Position p = Read();
  EXPECT_EQ(p.columns[0], (std::vector<solver::Card>{S("9S"), S("KH"), S("QS")}));
  EXPECT_EQ(p.faceDown[0], 1);
  EXPECT_EQ(p.columns[1], (std::vector<solver::Card>{S("3D")}));
  EXPECT_EQ(p.foundations[SolverSuit(0)], 2);  // diamonds up to the two
  EXPECT_EQ(p.foundations[SolverSuit(3)], 1);  // clubs: the ace
  EXPECT_EQ(p.foundations[SolverSuit(1)], 0);
  EXPECT_EQ(p.waste, (std::vector<solver::Card>{S("3C")}));
  ASSERT_EQ(p.stock.size(), 2u);
}

// The table played one step and the solver's own rules applied to the position read
// before it must agree, or a solution found for the read position would not play.
TEST_F(TablePositionTest, EachTableStepMatchesTheSolversReplayOfTheSameAction) {
  Arrange();
  using Kind = solver::Action::Kind;
  struct Step {
    const char* what;
    solver::Action action;
  };
  const Step steps[] = {
      {"draw", {Kind::kDraw, 0, 0, 1}},
      {"column to foundation", {Kind::kColumnToFoundation, 1, 0, 1}},
      {"column to column", {Kind::kColumnToColumn, 0, 1, 2}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    solver::Position expected = Read();
    ASSERT_EQ(solver::ApplyAction(expected, step.action), "");
    const TableMove m = ToTableMove(table, step.action);
    ASSERT_NE(m.from, nullptr);
    if (step.action.kind == Kind::kDraw) {
      table.TapCard(Stock()->GetTopCard());
    } else {
      ASSERT_NE(m.card, nullptr);
      table.BeginDrag(m.card);
      table.Drag(m.card, m.to->GetPosition());
      table.EndDrag(m.card);
    }
    Settle();
    const solver::Position got = Read();
    EXPECT_EQ(got.columns, expected.columns);
    EXPECT_EQ(got.foundations, expected.foundations);
    EXPECT_EQ(got.stock, expected.stock);
    EXPECT_EQ(got.waste, expected.waste);
  }
}

TEST_F(TablePositionTest, AnActionThatDoesNotFitTheTableMapsToNothing) {
  Arrange();
  using Kind = solver::Action::Kind;
  EXPECT_EQ(ToTableMove(table, {Kind::kColumnToColumn, 2, 3, 1}).from, nullptr);  // empty column
  EXPECT_EQ(ToTableMove(table, {Kind::kColumnToColumn, 0, 1, 5}).from, nullptr);  // too many cards
  EXPECT_EQ(ToTableMove(table, {Kind::kColumnToColumn, 9, 1, 1}).from, nullptr);  // no such column
}

}  // namespace
}  // namespace game::testing
