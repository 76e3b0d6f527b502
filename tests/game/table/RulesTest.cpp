// Pile acceptance, move targets, layout figures and the pile record.
#include "TableFixture.h"

namespace game::testing {
namespace {

// Asks the piles and the table's rules directly, without playing moves: whether a card may be
// dropped, which pile a tap or a release would choose, where cards would land, and what a pile's
// saved record looks like. SmartMove, Release and the two Find calls hand back the chosen pile
// through a reference argument. SmartMove works from pile contents, while Release also looks at
// where the card lies, so tests that place a card by hand call Settle first.
struct DropCase {
  const char* top;  // "" for an empty pile
  const char* card;
  bool column, foundation;
};

// Test listings show the case instead of its bytes.
void PrintTo(const DropCase& c, std::ostream* out) {
  *out << (*c.top ? c.top : "empty") << " <- " << c.card;
}

class DropRules : public TableTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropRules, ColumnAndFoundationAcceptance) {
  const DropCase& c = GetParam();
  // An empty name leaves both piles empty. Otherwise the same card tops a column and a foundation,
  // so one case answers both questions.
  if (*c.top) {
    Put(Col(0), {c.top});
    Put(Site(0), {c.top});
  }
  EXPECT_EQ(Col(0)->CanDropCard(C(c.card)), c.column) << c.top << " <- " << c.card;
  EXPECT_EQ(Site(0)->CanDropCard(C(c.card)), c.foundation) << c.top << " <- " << c.card;
}

// A column wants a king when empty, else the next lower rank in the other colour: 7C on 8S fails
// by colour, 6H by rank. A foundation wants an ace when empty, else the next higher rank of the
// same suit: 5C fits on 4C, 5S does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, DropRules,
    ::testing::Values(DropCase{"", "KD", true, false}, DropCase{"", "QS", false, false},
                      DropCase{"", "AH", false, true}, DropCase{"8S", "7H", true, false},
                      DropCase{"8S", "7D", true, false}, DropCase{"8S", "7C", false, false},
                      DropCase{"8S", "6H", false, false}, DropCase{"4C", "5C", false, true},
                      DropCase{"4C", "5S", false, false}, DropCase{"4C", "3H", true, false}));

// Slot 4 refuses the whole deck even while empty. Put and AddCards can still fill it in later
// tests, because acceptance is asked through CanDropCard and not checked when cards are added.
TEST_F(TableTest, BaseAndSparePileRefuseEverything) {
  CardSlot* spare = table.rules().Slot(4);
  for (CardBase* c : table.deck()) EXPECT_FALSE(spare->CanDropCard(c));
}

// 2H fits both on AH and on the black 3 in column 0; the foundation wins.
TEST_F(TableTest, TapTargetPrefersFoundationThenLeftmostColumn) {
  Put(Site(0), {"AS"});
  Put(Site(1), {"AD"});
  Put(Site(2), {"AH"});
  Put(Col(0), {"3C"});
  Put(Col(3), {"2H"});
  CardSlot* target = nullptr;
  ASSERT_TRUE(table.rules().SmartMove({C("2H")}, Col(3), target));
  EXPECT_EQ(target, Site(2));
  // A run never goes to a foundation.
  Col(3)->Clear();
  Put(Col(3), {"2D", "AC"});
  // 2D alone would fit on AD, but with AC on top of it the pair can go to a column only, here onto
  // 3C.
  ASSERT_TRUE(table.rules().SmartMove({C("2D"), C("AC")}, Col(3), target));
  EXPECT_EQ(target, Col(0));
}

TEST_F(TableTest, TappedKingGoesToLeftmostOtherEmptyColumn) {
  // Columns 1 and 4 stay empty; the filler card accepts no king, so the choice is between those
  // two.
  for (int i : {0, 2, 3, 5, 6}) Put(Col(i), {i == 0 ? "KH" : "_2C"});
  CardSlot* target = nullptr;
  ASSERT_TRUE(table.rules().SmartMove({C("KH")}, Col(0), target));
  EXPECT_EQ(target, Col(1));
}

// 7H fits on both black eights, so its position alone decides, and moving it over the other eight
// changes the answer.
TEST_F(TableTest, ReleasePicksNearestLegalPileAndNeverItsOwn) {
  Put(Col(0), {"8S"});
  Put(Col(4), {"8C"});
  Put(Col(6), {"7H"});
  Settle();
  C("7H")->SetPosition(Col(4)->GetPosition() + engine::Vec3{0.02f, 0, 0});
  CardSlot* target = nullptr;
  ASSERT_TRUE(table.rules().Release({C("7H")}, target));
  EXPECT_EQ(target, Col(4));
  C("7H")->SetPosition(Col(0)->GetPosition());
  ASSERT_TRUE(table.rules().Release({C("7H")}, target));
  EXPECT_EQ(target, Col(0));
  // Only its own pile would take it: no target.
  Col(0)->Clear();
  Col(4)->Clear();
  Put(Col(0), {"2D"});
  // Column 0 now shows 2D and the emptied column 4 takes no 7, which leaves 7H's own pile, and
  // that is not offered.
  EXPECT_FALSE(table.rules().Release({C("7H")}, target));
}

TEST_F(TableTest, OverlapBoxIsTenByTwentyWorldUnits) {
  Put(Col(0), {"8S"});
  Settle();
  CardBase* c = C("7H");
  // Offsets are measured from 8S: 9.9 across and 19.9 down are just inside, while exactly 10.0
  // across is already outside.
  c->SetPosition(C("8S")->GetPosition() + engine::Vec3{9.9f, -19.9f, 0});
  EXPECT_TRUE(Col(0)->IsOverlap(c));
  c->SetPosition(C("8S")->GetPosition() + engine::Vec3{10.0f, 0, 0});
  EXPECT_FALSE(Col(0)->IsOverlap(c));
}

TEST_F(TableTest, ColumnCompressionFigures) {
  table.cardSize = {96, 200};
  Put(Col(6), {"_AD", "_2D", "_3D", "_4D", "_5D", "_6D", "KS", "QH", "JS", "TH", "9S", "8H", "7S", "6H", "5S",
               "4H", "3S", "2H", "AS"});
  // 940 units tall at full gaps; the first card's top edge stands 420 above the screen
  // centre, so the column may run 780 down in landscape (to the screen's edge at -360)
  // and 788 in portrait (to -368, above the bar and the wand). The 12 face-up gaps share
  // the excess. Those gaps would crop the ranks, so they stay at 42 and the 6 face-down
  // gaps give up what the face-up ones lack.
  const float top = Col(6)->GetPosition().y / table.unit + table.cardSize.y / 2;
  ASSERT_FLOAT_EQ(top, 420.0f);
  struct Case {
    int orientation;
    float budget;
  };
  for (const Case c : {Case{1, 780}, Case{0, 788}}) {
    host.orientation = c.orientation;
    Col(6)->Refactory();
    const float squeezed = 50.0f - (940.0f - c.budget) / 12;
    EXPECT_FLOAT_EQ(Col(6)->flipCardSpace, 42.0f) << c.orientation;
    EXPECT_FLOAT_EQ(Col(6)->unflipCardSpace, 15.0f - (42.0f - squeezed) * 12 / 6) << c.orientation;
  }
  // A single face-up card keeps the full gap whatever the height.
  table.cardSize = {96, 2000};
  Put(Col(0), {"_2S", "KD"});
  Col(0)->Refactory();
  EXPECT_FLOAT_EQ(Col(0)->flipCardSpace, 50.0f);
}

// Gives the places the next cards would take, without adding them. On an empty column the first is
// the pile's own position, then 50 lower each time.
TEST_F(TableTest, LandingPositionsOnEmptyColumnAndGenericPile) {
  auto pos = Col(2)->GetEmptyPosition(3);
  ASSERT_EQ(pos.size(), 3u);
  engine::Vec3 base = Col(2)->GetPosition();
  EXPECT_NEAR(pos[1].y, base.y - 50 * kWorldPerTableUnit, 1e-6);
  EXPECT_NEAR(pos[2].y, base.y - 100 * kWorldPerTableUnit, 1e-6);
  CardSlot* spare = table.rules().Slot(4);
  // Gaps set by hand to make the sum plain: past one face-down card (15) and one face-up card
  // (50), the first new card lands at 65 and the second at 115.
  spare->flipCardSpace = 50;
  spare->unflipCardSpace = 15;
  Put(spare, {"_3D", "4D"});
  auto p2 = spare->GetEmptyPosition(2);
  EXPECT_NEAR(p2[0].y, spare->GetPosition().y - 65 * kWorldPerTableUnit, 1e-6);
  EXPECT_NEAR(p2[1].y, spare->GetPosition().y - 115 * kWorldPerTableUnit, 1e-6);
}

TEST_F(TableTest, AddCardsAtFixedIndexReversesAndPopCardsRefusesShortPile) {
  CardSlot* spare = table.rules().Slot(4);
  Put(spare, {"KD"});
  // Each card goes in at index 0 and pushes the earlier ones up: AD, KD, then 2D, AD, KD.
  spare->AddCards({C("AD"), C("2D")}, 0);
  EXPECT_EQ(Names(spare), "_2D _AD KD");
  Col(0)->Clear();
  Put(Col(0), {"3S", "4S"});
  // All or nothing: asking for three of two cards gives no value and leaves the pile as it was.
  EXPECT_FALSE(Col(0)->PopCards(3).has_value());
  EXPECT_EQ(Col(0)->Count(), 2);
}

// A record lists cards from the bottom up, with flip true for face up.
TEST_F(TableTest, PileRecordRoundTripsAndBadRecordsAreRefused) {
  Put(Col(0), {"_5S", "QD"});
  std::string json = Col(0)->ToJsonString();
  EXPECT_EQ(
      json,
      R"({"anchorIndex":7,"cards":[{"suit":2,"rank":5,"flip":false},{"suit":0,"rank":12,"flip":true}]})");
  EXPECT_EQ(Col(1)->ToJsonString(), R"({"anchorIndex":8,"cards":[]})");
  auto data = ParseSlotData(json);
  ASSERT_TRUE(data);
  // The record refers to cards of the shared deck, so the first pile is emptied before another
  // takes them. The record came from column 0, yet it fills whichever pile it is loaded into.
  Col(0)->Clear();
  Col(3)->FromJsonString(*data, table.deck());
  EXPECT_EQ(Names(Col(3)), "_5S QD");
  // In turn: no text, no JSON, no card list, a suit past the last one, a rank above the king, and
  // a card without its flip member. One bad card refuses the whole record.
  for (const char* bad : {"", "not json", R"({"anchorIndex":7})",
                          R"({"anchorIndex":7,"cards":[{"suit":4,"rank":1,"flip":true}]})",
                          R"({"anchorIndex":7,"cards":[{"suit":1,"rank":14,"flip":true}]})",
                          R"({"anchorIndex":7,"cards":[{"suit":1,"rank":3}]})"})
    EXPECT_FALSE(ParseSlotData(bad)) << bad;
}

TEST_F(TableTest, FindNextCollectCardAndMagicCard) {
  Put(Site(1), {"AC", "2C", "3C", "4C", "5C", "6C"});
  Put(Stock(), {"7C"});
  CardSlot* site = nullptr;
  // Clubs stand at 6, so 7C is wanted next, and it is found even in the stock.
  EXPECT_EQ(table.rules().FindNextCollectCard(site), C("7C"));
  EXPECT_EQ(site, Site(1));

  // Wand: ace of spades face down in column 4, the needed 3 of hearts face down in column 6.
  Site(1)->Clear();
  Stock()->Clear();
  Put(Site(0), {"AH", "2H"});
  Put(Col(3), {"_AS", "KD"});
  Put(Col(5), {"_3H", "QC"});
  // Both hidden cards could be collected, 3H on the hearts and AS on an empty foundation. The ace
  // is chosen, together with the leftmost empty foundation.
  EXPECT_EQ(table.rules().FindMagicCard(site), C("AS"));
  EXPECT_EQ(site, Site(1));
}

}  // namespace
}  // namespace game::testing
