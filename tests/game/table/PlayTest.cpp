// Player actions on the table: taps, draws, recycles, drags and the undo of each.
#include "TableFixture.h"

namespace game::testing {
namespace {

// Lays out small piles, plays on them as a player would, and compares piles, score, sounds and
// history before and after UndoMove. In card names a leading underscore means face down; the stock
// lists its top card first, the other piles list theirs last. Piles, score and history change at
// once on an action, while positions and tappability follow over the next frames, so Settle or
// Frames comes before checks of those. A drag runs BeginDrag, Drag, a frame, then EndDrag. Undo
// works from the last history record, including the score stored in it.
TEST_F(TableTest, DrawThreeFansTheWasteAndUndoRestoresTheStock) {
  host.cardMode = 3;
  Put(Stock(), {"AD", "2D", "3D", "4D"});  // AD is the stock's top
  Settle();
  table.TapCard(Stock()->GetTopCard());
  EXPECT_EQ(host.lastSound, "draw_card3-wav");
  EXPECT_EQ(Names(Waste()), "AD 2D 3D");
  // Recorded at once, so an immediate undo sees the real piles.
  ASSERT_EQ(table.history().Count(), 1);
  Settle();
  // The newest card lies rightmost and is the waste's top, so it is the one that can be tapped.
  EXPECT_NEAR((C("3D")->GetPosition() - Waste()->rightSlot).SqrMagnitude(), 0, 1e-6);
  EXPECT_NEAR((C("2D")->GetPosition() - Waste()->centerSlot).SqrMagnitude(), 0, 1e-6);
  EXPECT_NEAR((C("AD")->GetPosition() - Waste()->leftSlot).SqrMagnitude(), 0, 1e-6);
  EXPECT_TRUE(C("3D")->clickable());
  EXPECT_FALSE(C("2D")->clickable());

  ASSERT_TRUE(table.UndoMove());
  Settle();
  EXPECT_EQ(Names(Stock()), "_AD _2D _3D _4D");
  EXPECT_EQ(Waste()->Count(), 0);
  EXPECT_TRUE(Stock()->GetTopCard()->clickable());
}

// The record holds the number of cards really drawn, 2, which undo needs, while the sound follows
// the draw mode and stays that of draw three.
TEST_F(TableTest, DrawThreeWithTwoLeftDrawsTwoAndDrawOnePlaysItsSound) {
  host.cardMode = 3;
  Put(Stock(), {"AD", "2D"});
  Settle();
  table.TapCard(Stock()->GetTopCard());
  EXPECT_EQ(host.lastSound, "draw_card3-wav");
  EXPECT_EQ(table.history().Get().back().count, 2);
  Waste()->Clear();
  Put(Stock(), {"5S"});
  // The mode is read from the host at the tap, so it can change on a table in use.
  host.cardMode = 1;
  Settle();
  table.TapCard(Stock()->GetTopCard());
  EXPECT_EQ(host.lastSound, "draw_card1-wav");
}

// The delay blocks taps on the stock but not undo, which here takes the card back while the draw
// is still settling.
TEST_F(TableTest, StockTakesNoTapDuringItsRefreshDelayButUndoWorks) {
  Put(Stock(), {"AD", "2D", "3D"});
  Settle();
  table.TapCard(Stock()->GetTopCard());
  Frames(2);  // inside the 0.2 s delay
  table.TapCard(Stock()->GetTopCard());
  EXPECT_EQ(Waste()->Count(), 1) << "the stock's next card is not tappable yet";
  ASSERT_TRUE(table.UndoMove());
  EXPECT_EQ(Names(Stock()), "_AD _2D _3D");
  Settle();
  EXPECT_TRUE(table.CheckConsistent() || Waste()->Count() == 0);
}

// A press with a single waste card is ignored and leaves no record. With three cards the recycle
// puts AD, the first one drawn, back on top of the stock, so the cards come out in the same order
// again.
TEST_F(TableTest, RecycleNeedsTwoWasteCardsAndUndoRestoresTheWaste) {
  Put(Waste(), {"AD"});
  table.PressStock();
  EXPECT_EQ(Waste()->Count(), 1);
  EXPECT_EQ(table.history().Count(), 0);
  Put(Waste(), {"2D", "3D"});
  // Taken after the refused press, so the difference is the recycle's alone.
  int before = host.score.score;
  table.PressStock();
  EXPECT_EQ(Waste()->Count(), 0);
  EXPECT_EQ(Names(Stock()), "_AD _2D _3D");
  EXPECT_EQ(host.score.score, before + 5);
  ASSERT_TRUE(table.UndoMove());
  Settle();
  EXPECT_EQ(Names(Waste()), "AD 2D 3D");
  EXPECT_EQ(Stock()->Count(), 0);
  EXPECT_EQ(host.score.score, before) << "undo takes back the recycle's 5 points";
}

// The move that uncovers the king scores 5 and turns it up. Undo has to do both in reverse: put 7H
// back, turn KD face down and take the 5 points away. The move count is not wound back but goes
// from 1 to 2.
TEST_F(TableTest, TapMoveUncoversCardAndUndoTurnsItBack) {
  Put(Col(0), {"8S"});
  Put(Col(1), {"_KD", "7H"});
  Settle();
  table.TapCard(C("7H"));
  EXPECT_EQ(Names(Col(0)), "8S 7H");
  EXPECT_EQ(Names(Col(1)), "KD");
  EXPECT_EQ(host.score.score, 5);
  EXPECT_EQ(host.lastSound, "place_card-wav");
  Settle();
  ASSERT_TRUE(table.UndoMove());
  EXPECT_EQ(host.lastSound, "undo");
  Settle();
  EXPECT_EQ(Names(Col(1)), "_KD 7H");
  EXPECT_FALSE(C("KD")->clickable());
  EXPECT_EQ(host.score.score, 0);
  EXPECT_EQ(host.score.moves, 2) << "the undo counts as a move";
}

// The 15 points cover both parts of the move, leaving the waste and reaching a foundation, and are
// recorded as one sum. The collected count must go back too, or it would no longer match the
// foundations.
TEST_F(TableTest, WasteToFoundationScoresFifteenAndUndoTakesItBack) {
  Put(Waste(), {"4C", "AH"});
  Settle();
  table.TapCard(C("AH"));
  EXPECT_EQ(Names(Site(0)), "AH");
  EXPECT_EQ(host.score.score, 15);
  EXPECT_EQ(host.collected, 1);
  Settle();
  EXPECT_TRUE(C("4C")->clickable());
  ASSERT_TRUE(table.UndoMove());
  Settle();
  EXPECT_EQ(Names(Waste()), "4C AH");
  EXPECT_EQ(host.score.score, 0);
  EXPECT_EQ(host.collected, 0);
}

// 5 - 10 is held at 0, but the record keeps the full -10. Undo must not pay those 10 points back,
// so the score stays 0 and the first 5 points are gone.
TEST_F(TableTest, MoveOffFoundationClampsScoreAndItsUndoGivesNothingBack) {
  Put(Site(0), {"AS", "2S", "3S", "4S", "5S", "6S", "7S"});
  Put(Col(0), {"8H"});
  host.score.score = 5;
  Settle();
  // Drag the 7 of spades off the foundation onto the 8 of hearts.
  table.BeginDrag(C("7S"));
  table.Drag(C("7S"), Col(0)->GetPosition());
  // The card follows the pointer when a frame runs. Without this frame it would still lie on its
  // foundation when EndDrag looks for the nearest pile.
  Frames(1);
  table.EndDrag(C("7S"));
  EXPECT_EQ(Names(Col(0)), "8H 7S");
  EXPECT_EQ(host.score.score, 0);
  EXPECT_EQ(table.history().Get().back().score, -10);
  ASSERT_TRUE(table.UndoMove());
  EXPECT_EQ(host.score.score, 0);
  EXPECT_EQ(Site(0)->Count(), 7);
}

// With no record, undo stops before its sound and before counting a move.
TEST_F(TableTest, UndoOfEmptyHistoryDoesNothing) {
  EXPECT_FALSE(table.UndoMove());
  EXPECT_EQ(host.lastSound, "");
  EXPECT_EQ(host.score.moves, 0);
}

// Neither the queen of spades nor an empty pile takes the 9 of diamonds. The whole run from the
// tapped card up shakes, and a refused tap leaves no record.
TEST_F(TableTest, RefusedTapShakesTheRunWithTheErrorSound) {
  Put(Col(0), {"_2S", "9D", "8S"});
  Put(Col(1), {"QS"});
  Settle();
  table.TapCard(C("9D"));
  EXPECT_EQ(host.lastSound, "card_error-wav");
  EXPECT_EQ(C("9D")->state, CardBase::State::shake);
  EXPECT_EQ(C("8S")->state, CardBase::State::shake);
  // A shaking card ignores taps until the shake ends.
  host.lastSound.clear();
  table.TapCard(C("9D"));
  EXPECT_EQ(host.lastSound, "");
  Frames(30);
  EXPECT_EQ(C("9D")->state, CardBase::State::ide);
  EXPECT_EQ(table.history().Count(), 0);
}

// Both aces could go to an empty foundation, so it is the face-down side in one case and the
// host's block in the other that stops them. Neither tap counts as a refused move, so no error
// sound is expected.
TEST_F(TableTest, FaceDownTapAndTapsWhileBlockedChangeNothing) {
  Put(Col(0), {"_AS"});
  Put(Col(1), {"AH"});
  Settle();
  table.TapCard(C("AS"));
  EXPECT_EQ(host.lastSound, "");
  host.clickable = false;
  table.TapCard(C("AH"));
  EXPECT_EQ(Col(1)->Count(), 1);
  EXPECT_EQ(table.history().Count(), 0);
}

TEST_F(TableTest, TappedMiddleCardMovesWithEverythingAboveIt) {
  Put(Col(0), {"_3C", "9D", "8S", "7H"});
  Put(Col(2), {"TS"});
  Settle();
  table.TapCard(C("9D"));
  EXPECT_EQ(Names(Col(2)), "TS 9D 8S 7H");
  EXPECT_EQ(Names(Col(0)), "3C");
  Settle();
  // Landed fanned 50 table units apart.
  EXPECT_NEAR(C("8S")->GetPosition().y - C("7H")->GetPosition().y, 50 * kWorldPerTableUnit, 1e-5);
}

// 7H may go on 8S or 8C, so the drop on column 5 is decided by distance. The run moves as one: 6S
// keeps its gap to 7H throughout the drag and lands with it.
TEST_F(TableTest, DragFollowsPointerOneStepPerFrameAndDropsOnNearestLegalPile) {
  table.SetScreenHeight(1280);
  Put(Col(0), {"8S"});
  Put(Col(5), {"8C"});
  Put(Col(3), {"_2D", "7H", "6S"});
  Settle();
  engine::Vec3 start = C("7H")->GetPosition();
  table.BeginDrag(C("7H"));
  EXPECT_EQ(C("7H")->state, CardBase::State::drag);
  // The carried run is lifted to a high depth so that it is drawn over the piles it crosses.
  EXPECT_GE(C("6S")->GetDepth(), 1000);
  engine::Vec3 pointer = Col(5)->GetPosition();
  // Several pointer events in one frame make one step: the card lands under the pointer
  // once, whatever the window height, and the run above it keeps its fan.
  for (float height : {1280.0f, 600.0f, 2160.0f}) {
    table.SetScreenHeight(height);
    engine::Vec3 gap = C("6S")->GetPosition() - C("7H")->GetPosition();
    for (int i = 0; i < 10; ++i) table.Drag(C("7H"), pointer);
    Frames(1);
    EXPECT_LT((C("7H")->GetPosition() - pointer).SqrMagnitude(), 1e-8) << height;
    EXPECT_LT((C("6S")->GetPosition() - C("7H")->GetPosition() - gap).SqrMagnitude(), 1e-8);
    // A new target for each pass, or the later heights would find the card already in place. The
    // last drop point is 0.10 right of and 0.04 below column 5, still nearest to it.
    pointer = pointer + engine::Vec3{0.05f, -0.02f, 0};
  }
  EXPECT_NE(start, C("7H")->GetPosition());
  table.EndDrag(C("7H"));
  EXPECT_EQ(Names(Col(5)), "8C 7H 6S");
  EXPECT_EQ(Names(Col(3)), "2D");
  // The record notes that 2D was turned up, which undo needs to turn it down again.
  EXPECT_EQ(table.history().Get().back().flip, true);
  EXPECT_EQ(host.score.score, 5);
}

// The offset between card and grab point is fixed at BeginDrag. The card therefore moves by the
// pointer's own path, 0.2 and -0.3, and does not jump to centre itself under the pointer.
TEST_F(TableTest, DraggedCardKeepsTheGrabbedPointUnderThePointer) {
  Put(Col(3), {"7H"});
  Settle();
  engine::Vec3 grab = C("7H")->GetPosition() + engine::Vec3{0.03f, 0.05f, 0};
  table.BeginDrag(C("7H"), grab);
  engine::Vec3 pointer = grab + engine::Vec3{0.2f, -0.3f, 0};
  table.Drag(C("7H"), pointer);
  Frames(1);
  EXPECT_LT((C("7H")->GetPosition() + engine::Vec3{0.03f, 0.05f, 0} - pointer).SqrMagnitude(), 1e-8);
}

// 5H does not fit on 8S. The card still belongs to its own pile during the drag, so a refused drop
// has just its position to restore, and the move controller must be idle again afterwards.
TEST_F(TableTest, RefusedDropGlidesHomeAndRecordsNothing) {
  Put(Col(0), {"8S"});
  Put(Col(3), {"5H"});
  Settle();
  engine::Vec3 home = C("5H")->GetPosition();
  table.BeginDrag(C("5H"));
  table.Drag(C("5H"), Col(0)->GetPosition());
  Frames(1);
  table.EndDrag(C("5H"));
  EXPECT_EQ(table.history().Count(), 0);
  Frames(16);  // 0.25 s
  EXPECT_LT((C("5H")->GetPosition() - home).SqrMagnitude(), 1e-6);
  EXPECT_EQ(Names(Col(3)), "5H");
  EXPECT_EQ(Col(3)->moveCtrl->state, MoveCardCtrl::State::none);
}

TEST_F(TableTest, UndoWaitsForARunningDragToEnd) {
  Put(Col(0), {"8S"});
  Put(Col(3), {"_2D", "7H"});
  Settle();
  table.TapCard(C("7H"));  // onto the 8 of spades
  Settle();
  table.BeginDrag(C("7H"));
  // The refusal keeps the record: the same undo succeeds once the card is released and has glided
  // home.
  EXPECT_FALSE(table.UndoMove());
  table.EndDrag(C("7H"));
  Frames(20);
  EXPECT_TRUE(table.UndoMove());
  Settle();
  EXPECT_EQ(Names(Col(3)), "_2D 7H");
  EXPECT_TRUE(C("7H")->Clickable());
}

// The stock's top card answers a tap but not a drag, so its state must not change.
TEST_F(TableTest, StockCardsCannotBeDragged) {
  Put(Stock(), {"AD"});
  Settle();
  table.BeginDrag(C("AD"));
  EXPECT_NE(C("AD")->state, CardBase::State::drag);
}

}  // namespace
}  // namespace game::testing
