/*
 * Checks the text form of a tableau, columns split by bars and cards written as suit-rank, in both
 * directions. ParseLayoutString only splits the text and accepts any number of columns;
 * ValidateLayout adds the rules for a real deal and gives a reason when it refuses. Most cases
 * start from one valid layout and change a single thing in it.
 */
#include <gtest/gtest.h>

#include "tools/dealgen/Layout.h"

namespace dealgen {
namespace {

// The game's own debugging layout.
constexpr const char* kDebugLayout =
    "3-2 |0-11 2-7 |2-6 2-12 3-4 |0-10 3-12 0-9 1-13 |1-4 0-1 3-10 2-2 3-9 |0-8 2-4 1-10 1-8 1-2 3-3 "
    "|1-12 2-5 2-3 1-7 0-5 3-13 0-4";

TEST(Layout, TheDebugLayoutParsesAsTheGameReadsIt) {
  const auto groups = ParseLayoutString(kDebugLayout);
  ASSERT_TRUE(groups);
  ASSERT_EQ(groups->size(), 7u);
  // Columns of 1 to 7 cards, 28 in all.
  for (std::size_t col = 0; col < 7; ++col) EXPECT_EQ((*groups)[col].size(), col + 1);
  // Code 3 is none of 0, 1, 2: the two of diamonds alone in the first column.
  EXPECT_EQ((*groups)[0], (std::vector<LayoutPiece>{{kGameDiamonds, 2}}));
  // The jack of spades under the seven of clubs.
  EXPECT_EQ((*groups)[1], (std::vector<LayoutPiece>{{kGameSpades, 11}, {kGameClubs, 7}}));
  // The last card listed is the face-up top of the seventh column: the four of spades.
  EXPECT_EQ((*groups)[6].back(), (LayoutPiece{kGameSpades, 4}));
}

TEST(Layout, TranslatesTableSuitCodes) {
  EXPECT_EQ(TranslatePellSuit(0), kGameSpades);
  EXPECT_EQ(TranslatePellSuit(1), kGameHearts);
  EXPECT_EQ(TranslatePellSuit(2), kGameClubs);
  // Translation alone never reports an unknown code, it yields diamonds. ValidateLayout has to
  // refuse such codes itself, as the UnknownSuitCode case below checks.
  for (int other : {3, 4, -1, 99}) EXPECT_EQ(TranslatePellSuit(other), kGameDiamonds);
  // What we write reads back as the suit we meant.
  for (int suit = 0; suit < solver::kSuitCount; ++suit)
    EXPECT_EQ(SolverSuitFromGameSuit(TranslatePellSuit(TableSuitCode(suit))), suit);
}

TEST(Layout, FormatsInTheTableFormItself) {
  const auto columns = ValidateLayout(kDebugLayout);
  ASSERT_TRUE(columns);
  // The text must come back exactly, including the blank before each bar.
  EXPECT_EQ(FormatLayout(*columns), kDebugLayout);
  EXPECT_EQ((*columns)[0][0], solver::MakeCard(solver::kDiamonds, 2));
}

TEST(Layout, ToleratesTheSpacingTheGameSkips) {
  // The bar at the end opens a third, empty column, which the parser keeps.
  const auto groups = ParseLayoutString("  3-2  |0-11   2-7|");
  ASSERT_TRUE(groups);
  ASSERT_EQ(groups->size(), 3u);
  EXPECT_EQ((*groups)[1].size(), 2u);
  EXPECT_TRUE((*groups)[2].empty());
  EXPECT_FALSE(ParseLayoutString("3-2 |0_11"));
  EXPECT_FALSE(ParseLayoutString("3-2 |x-11"));
}

// reason is a part of the expected message, not the whole of it.
struct BadLayout {
  const char* name;
  std::string text;
  const char* reason;
};

// GoogleTest finds this overload by its argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const BadLayout& c, std::ostream* out) {
  *out << c.name;
}

class RejectedLayouts : public ::testing::TestWithParam<BadLayout> {};

TEST_P(RejectedLayouts, AreNotShipped) {
  std::string error;
  EXPECT_FALSE(ValidateLayout(GetParam().text, &error));
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// A std::string, so that the cases below can cut and join it.
const std::string kDebug = kDebugLayout;

// The cases replace a piece of the valid layout: substr(3) drops the leading "3-2", and the part
// from " |2-6" on keeps columns 3 to 7. RepeatedCard keeps two cards in column 2, so the repeat is
// its only fault. The case names become test names and may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Validation, RejectedLayouts,
    ::testing::Values(BadLayout{"SixGroups", kDebug.substr(0, kDebug.rfind('|')), "7 column groups"},
                      BadLayout{"EightGroups", kDebug + " |", "7 column groups"},
                      BadLayout{"RepeatedCard", "3-2 |3-2 2-7" + kDebug.substr(kDebug.find(" |2-6")),
                                "twice"},
                      BadLayout{"ShortColumn", "3-2 |0-11" + kDebug.substr(kDebug.find(" |2-6")), "column 2"},
                      BadLayout{"RankTooHigh", "3-14" + kDebug.substr(3), "no such card"},
                      BadLayout{"UnknownSuitCode", "5-2" + kDebug.substr(3), "no such card"},
                      BadLayout{"NotAPiece", "3.2" + kDebug.substr(3), "suit-rank"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Layout, DealFromTableauPutsTheOtherCardsInTheStock) {
  const auto columns = ValidateLayout(kDebugLayout);
  ASSERT_TRUE(columns);
  const solver::Deal deal = DealFromTableau(*columns);
  EXPECT_TRUE(deal.IsValid());
  // 52 cards less the 28 in the columns.
  EXPECT_EQ(deal.stock.size(), 24u);
}

}  // namespace
}  // namespace dealgen
