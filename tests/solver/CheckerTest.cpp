#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "TestDeals.h"
#include "solver/Action.h"
#include "solver/Checker.h"

namespace solver {
namespace {

std::string Repeat(const std::string& token, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += token + " ";
  return out;
}

struct CheckCase {
  const char* name;
  int draw;
  std::string actions;
  bool legal;
};

// Test listings name the case instead of dumping its bytes.
void PrintTo(const CheckCase& c, std::ostream* out) {
  *out << c.name << " (draw " << c.draw << ": " << c.actions << ")";
}

// The stairs deal: column 1 holds the king of clubs alone, column 2 the king of
// diamonds under the king of hearts, column 3 the king of spades and queen of clubs
// face down under the queen of diamonds; the stock runs A-C A-D A-H A-S 2-C ...
class CheckerCases : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckerCases, JudgesEachActionByTheRules) {
  const CheckCase& c = GetParam();
  const auto actions = ParseActions(c.actions);
  ASSERT_TRUE(actions) << c.actions;
  const CheckResult result = CheckSolution(testing::StairsDeal(), c.draw, *actions);
  EXPECT_EQ(result.legal, c.legal) << result.error;
  EXPECT_FALSE(result.won);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CheckerCases,
    ::testing::Values(CheckCase{"DrawThenAceUp", 1, "D W>F", true},
                      CheckCase{"RecycleWithStockLeft", 1, "D D R", false},
                      CheckCase{"WasteMoveFromEmptyWaste", 1, "W>F", false},
                      CheckCase{"AceOntoKing", 1, "D W>1", false}, CheckCase{"KingOntoKing", 1, "1>2", false},
                      CheckCase{"RunWithFaceDownCard", 1, "3>4:2", false},
                      CheckCase{"FromEmptyFoundation", 1, "FC>1", false},
                      CheckCase{"DrawFromEmptyStock", 1, Repeat("D", 25), false},
                      CheckCase{"RecycleSingleWasteCard", 1, Repeat("D W>F", 23) + "D R", false},
                      CheckCase{"RecycleRestoresDrawOrder", 1, Repeat("D", 24) + "R D W>F", true},
                      CheckCase{"DrawThreeShowsTheThirdCard", 3, "D W>F W>F W>F", true},
                      CheckCase{"DrawThreeTopNeedsItsAce", 3, "D D W>F", false},
                      CheckCase{"FoundationCardBackOntoAColumn", 1, Repeat("D W>F", 22) + "FD>7", true},
                      CheckCase{"FoundationCardOntoTheWrongColumn", 1, Repeat("D W>F", 22) + "FD>6", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Checker, AWholeGreedyGameWins) {
  // Up all 24 stock cards in order, then the columns from the lowest card upwards.
  std::string text = Repeat("D W>F", 24);
  const auto deal = testing::StairsDeal();
  // Column tops after the stock is gone: every column's lowest card is on top, so
  // repeatedly taking the column whose top fits wins.
  auto actions = *ParseActions(text);
  for (int rank = 7; rank <= kRankCount; ++rank)
    for (int suit = kSuitCount - 1; suit >= 0; --suit)  // within a rank, spades lie on top
      for (int col = 0; col < kColumnCount; ++col)
        for (Card c : deal.columns[col])
          if (c == MakeCard(suit, rank))
            actions.push_back({Action::Kind::kColumnToFoundation, static_cast<std::uint8_t>(col)});
  const CheckResult result = CheckSolution(deal, 1, actions);
  EXPECT_TRUE(result.legal) << result.error;
  EXPECT_TRUE(result.won);
}

TEST(Action, TextRoundTripsAndRejectsMalformedTokens) {
  const std::string text = "D R W>F W>4 3>F 3>5 3>5:4 FH>7 FS>1";
  const auto actions = ParseActions(text);
  ASSERT_TRUE(actions);
  EXPECT_EQ(ToString(*actions), text);
  for (const char* bad : {"X", "W>8", "0>F", "3>3", "3>5:0", "3>5:14", "FX>1", "W>", "3>5:"})
    EXPECT_FALSE(ParseAction(bad)) << bad;
}

TEST(Deal, ParsesDealOrderRowByRow) {
  const Deal stairs = testing::StairsDeal();
  const std::string text = stairs.ToString();
  const auto deal = ParseDeal(text);
  ASSERT_TRUE(deal);
  EXPECT_EQ(deal->columns, stairs.columns);
  EXPECT_EQ(deal->stock, stairs.stock);
  // The first card is column 1's face-up card, the next six the bottoms of columns 2-7,
  // the eighth the face-up card of column 2; the 29th is the first stock card.
  EXPECT_EQ(text.substr(0, 2), CardName(stairs.columns[0][0]));
  EXPECT_EQ(text.substr(3, 2), CardName(stairs.columns[1][0]));
  EXPECT_EQ(text.substr(7 * 3, 2), CardName(stairs.columns[1][1]));
  EXPECT_EQ(text.substr(28 * 3, 2), CardName(stairs.stock[0]));
}

TEST(Deal, RejectsWrongCountsUnknownCardsAndRepeats) {
  const std::string text = testing::StairsDeal().ToString();
  std::string error;
  EXPECT_FALSE(ParseDeal(text.substr(0, text.size() - 3), &error));
  EXPECT_NE(error.find("52"), std::string::npos);
  EXPECT_FALSE(ParseDeal(text + " AS", &error));
  EXPECT_FALSE(ParseDeal("1S" + text.substr(2), &error));
  EXPECT_FALSE(ParseDeal(text.substr(0, text.size() - 2) + text.substr(0, 2), &error));
  EXPECT_EQ(error, "a card appears twice");
}

}  // namespace
}  // namespace solver
