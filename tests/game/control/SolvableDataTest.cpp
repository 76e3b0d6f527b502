// Deal tables: the layout format, validation, and the choice of the next deal.
#include <gtest/gtest.h>

#include <set>

#include "ControlFixture.h"
#include "game/control/SolvableData.h"

namespace game::testing {
namespace {

// The bool exists only so that its initialiser runs while the program's globals are set up, before
// the tests. A test that lowers the level has to put Error back itself.
const bool kQuietLog = [] {
  engine::log::SetMinimumLevel(engine::LogLevel::Error);
  return true;
}();

// Groups run from the first column to the seventh, each listing its cards from bottom to top as
// suit-rank. The suit codes are not the suit numbers of the cards: 3 becomes 0, 0 becomes 2 and 2
// becomes 3.
constexpr const char* kDebugLayout =
    "3-2 |0-11 2-7 |2-6 2-12 3-4 |0-10 3-12 0-9 1-13 |1-4 0-1 3-10 2-2 3-9 |0-8 2-4 1-10 1-8 1-2 3-3 |1-12 "
    "2-5 2-3 "
    "1-7 0-5 3-13 0-4";

TEST(DealLayout, ParsesTheCarriedTestLayout) {
  CardSolvableRound round(kDebugLayout, 200003, CardSolvableRound::RoundType::normal);
  ASSERT_TRUE(round.Valid());
  EXPECT_EQ(round.roundId, "n200003");
  ASSERT_EQ(round.cardList.size(), 7u);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(round.cardList[i].size(), static_cast<size_t>(i + 1));
  EXPECT_EQ(round.cardList[0][0].suit, 0);  // code 3: diamonds
  EXPECT_EQ(round.cardList[0][0].rank, 2);
  EXPECT_EQ(round.cardList[1][0].suit, 2);  // jack of spades under the seven of clubs
  EXPECT_EQ(round.cardList[1][0].rank, 11);
  EXPECT_EQ(round.cardList[1][1].suit, 3);
  EXPECT_EQ(round.cardList[6].back().suit, 2);  // four of spades on top of the seventh column
  EXPECT_EQ(round.cardList[6].back().rank, 4);
}

TEST(DealLayout, RefusesLayoutsThatCannotBeDealt) {
  // In order: two cards in the one-card first column, too few columns, a rank that is no number, a
  // rank above 13, and a card without its dash. The short columns in the other groups are not the
  // reason, since the accepted layout below has them too.
  for (const char* bad : {"0-1 0-1|1-2|1-3|1-4|1-5|1-6|1-7", "0-1|1-2|1-3", "0-x|1-2|1-3|1-4|1-5|1-6|1-7",
                          "0-14|1-2|1-3|1-4|1-5|1-6|1-7", "01|1-2|1-3|1-4|1-5|1-6|1-7"})
    EXPECT_FALSE(CardSolvableRound::ParseLayout(bad)) << bad;
  // Empty groups are allowed: such a column is simply dealt nothing.
  EXPECT_TRUE(CardSolvableRound::ParseLayout("0-1||1-3|1-4|1-5|1-6|1-7"));
}

TEST(DealTablesLoad, SkipsBadItemsWithALogLine) {
  std::vector<std::string> lines;
  engine::log::SetMinimumLevel(engine::LogLevel::Info);
  engine::log::SetObserver([&](engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
  SolvableData data(1);
  // Each table brings one fault: an item with two cards in its first column, a text that is no
  // JSON, and an item whose id is no number. That gives the three log lines expected below, while
  // the good neighbours still load.
  data.Load(
      R"({"a":{"id":210000,"data":"0-1|0-2|0-3|0-4|0-5|0-6|0-7"},"b":{"id":210001,"data":"0-1 0-1|||||||"}})",
      "not json", R"({"x":{"id":200001,"data":"0-1|0-2|0-3|0-4|0-5|0-6|0-7","lv":0},"y":{"id":"bad"}})");
  // The observer writes into the local list, so it must be gone before this test returns.
  engine::log::SetObserver(nullptr);
  engine::log::SetMinimumLevel(engine::LogLevel::Error);
  EXPECT_EQ(data.dic_DailyList.size(), 1u);
  EXPECT_TRUE(data.dic_RandomList.empty());
  EXPECT_EQ(data.roundList[0].size(), 1u);
  EXPECT_GE(lines.size(), 3u);
}

TEST(DealChoice, FirstGameIsANoviceDealAndLeavesRecentListEmpty) {
  DealTables t = MakeTables(3);
  SolvableData data(5);
  data.Load(t.daily, t.random, t.levels);
  int last = 0;
  for (int i = 0; i < 20; ++i) {
    // The call also writes the chosen id into its second argument.
    CardSolvableRound r = data.GetRoundByDp({0, -1, 3}, last);
    EXPECT_GE(r.id, 200001);
    EXPECT_LE(r.id, 200010);
    EXPECT_EQ(r.roundId, "n" + std::to_string(r.id));
    EXPECT_EQ(last, r.id);
  }
  EXPECT_TRUE(data.lastTenRound.empty());
}

TEST(DealChoice, NoviceDealsDifferFromTheFiveBefore) {
  DealTables t = MakeTables(3);
  SolvableData data(9);
  data.Load(t.daily, t.random, t.levels);
  std::vector<int> ids;
  int last = 0;
  for (int i = 0; i < 40; ++i) ids.push_back(data.GetRoundByDp({1, -1, 3}, last).id);
  // Compares each pick with up to five before it: pick 7 with picks 2 to 6. The condition also
  // keeps i - 5 from wrapping around, as the index is unsigned.
  for (size_t i = 0; i < ids.size(); ++i)
    for (size_t j = i >= 5 ? i - 5 : 0; j < i; ++j) EXPECT_NE(ids[i], ids[j]) << i;
}

TEST(DealChoice, LevelFollowsWinsAndDifficultyPoint) {
  DealTables t = MakeTables(3);
  SolvableData data(11);
  data.Load(t.daily, t.random, t.levels);
  int last = 0;
  // Reads the level back from the hundreds digit of the id: 200101 / 100 is 2001, and its last
  // digit gives level 1.
  auto level = [&](int w, int d) { return data.GetRoundByDp({w, d, 3}, last).id / 100 % 10; };
  EXPECT_EQ(level(7, 0), 1);    // v = 90
  EXPECT_EQ(level(5, 0), 2);    // v = 50
  EXPECT_EQ(level(5, 31), 1);   // v = 81
  EXPECT_EQ(level(4, -10), 3);  // v = 40
}

TEST(DealChoice, RecentRuleEndsWhenEveryDealOfTheLevelIsRecent) {
  DealTables t = MakeTables(3);
  SolvableData data(13);
  data.Load(t.daily, t.random, t.levels);
  int last = 0;
  // Level 1 holds six deals; with w > P nothing leaves the recent list by itself.
  std::set<int> seen;
  // Six picks can use up the level, so the later ones find each of its deals recent and must still
  // return one of the same six.
  for (int i = 0; i < 30; ++i) seen.insert(data.GetRoundByDp({7, 0, 3}, last).id);
  EXPECT_EQ(seen.size(), 6u);
}

TEST(DealChoice, MissingLevelAndEmptyTablesFallBackWithoutFailing) {
  DealTables t = MakeTables(3);
  SolvableData data(17);
  data.Load("{}", "{}", t.levels);
  // With 7 wins the choice wants level 1, so erasing it forces the fallback.
  data.roundList.erase(1.0f);
  int last = 0;
  CardSolvableRound r = data.GetRoundByDp({7, 0, 3}, last);  // level 1 missing: level 0
  EXPECT_LT(r.id, 200011);
  EXPECT_TRUE(data.GetDailyRound(45).Valid());
  EXPECT_TRUE(data.GetRandomRound(last).Valid());
  // Nothing is loaded into this one, so even the novice choice has no table to draw from.
  SolvableData none(1);
  EXPECT_TRUE(none.GetRoundByDp({0, -1, 3}, last).Valid());
}

TEST(DealChoice, DailyIndexWrapsAndRandomIdsStartWithR) {
  DealTables t = MakeTables(3);
  SolvableData data(19);
  data.Load(t.daily, t.random, t.levels);
  EXPECT_EQ(data.GetDailyRound(1).roundId, "d210001");
  EXPECT_EQ(data.GetDailyRound(45).roundId, "d210005");  // 20 daily deals: 45 mod 20
  int last = 0;
  CardSolvableRound r = data.GetRandomRound(last);
  EXPECT_EQ(r.roundId.substr(0, 3), "r22");
  EXPECT_EQ(last, r.id);
}

}  // namespace
}  // namespace game::testing
