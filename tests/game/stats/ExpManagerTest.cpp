// The level table, the star-experience reward and the level badge.
#include "engine/resources/Resources.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "game/core/EventDefine.h"
#include "game/core/Messenger.h"
#include "game/stats/ExpManager.h"
#include "game/stats/TopLevel.h"
#include "tests/game/stats/StatsTestSupport.h"

namespace game::testing {
namespace {

class ExpManagerTest : public StatsFixture {
 protected:
  void SetUp() override {
    StatsFixture::SetUp();
    engine::Resources::SetRoot(SOLITAIRE_ASSETS_DIR);
    // The bus is shared by the whole process, so listeners are dropped before and after each test;
    // a badge left from one test would otherwise still be called in the next.
    Messenger::Bus().Clear();
  }
  void TearDown() override {
    Messenger::Bus().Clear();
    StatsFixture::TearDown();
  }
  // A three-level table: 30, 40, 50 stars.
  static ExpManager& SmallTable() {
    // The medal of level 3 is 7, unlike its id and level, so a mix-up of the columns shows in the
    // badge test.
    core::LineReader reader("id,level,expValue,medal\n1,1,30,1\n2,2,40,2\n3,3,50,7\n");
    ExpManager& m = *ExpManager::Instance();
    EXPECT_TRUE(m.LoadFrom(reader));
    return m;
  }
  // Level and stars live in DataStatistics, not in ExpManager, which holds only the table.
  static void SetLevel(int lv, int exp) {
    DataStatistics::Instance()->SetMissionLevel(lv);
    DataStatistics::Instance()->SetMissionExp(exp);
  }
  static DataStatistics::DataStatisticsSave Saved() {
    DataStatistics::DataStatisticsSave r;
    std::string error;
    EXPECT_TRUE(DataStatistics::DataStatisticsSave::FromJsonString(Stored("DataStatistics"), r, error));
    return r;
  }
};

TEST_F(ExpManagerTest, ShippedTableLoadsInFileOrder) {
  ExpManager& m = *ExpManager::Instance();
  m.Init();
  // Stops the test on a wrong size, since front() on an empty list is undefined.
  ASSERT_EQ(m.expObjects.size(), 30u);
  EXPECT_EQ(m.expObjects.front().id, "1");
  ASSERT_NE(m.GetExpData(1), nullptr);
  EXPECT_EQ(m.GetExpData(1)->expValue, 30);
  EXPECT_EQ(m.GetExpData(30)->medal, 30);
  EXPECT_EQ(m.GetExpData(31), nullptr);
  // Levels start at 1; one outside the table gives null, so callers must check before use.
  EXPECT_EQ(m.GetExpData(0), nullptr);
}

TEST_F(ExpManagerTest, UnreadableTableLeavesNoLevelsAndALogLine) {
  // One bad number, "one" in the level column, rejects the whole table.
  core::LineReader reader("id,level,expValue,medal\n1,one,30,1\n");
  ExpManager& m = *ExpManager::Instance();
  EXPECT_FALSE(m.LoadFrom(reader));
  EXPECT_TRUE(m.expObjects.empty());
  EXPECT_TRUE(Logged("ExpManager: the level table could not be read"));
  // A reward with no table stores nothing and does not crash.
  SetLevel(1, 5);
  EXPECT_FALSE(m.AddExp(10).levelUp);
  EXPECT_EQ(Saved().starExp, 5);
}

// A level's need is taken off once per reward. At level 1, 25 + 100 - 30 leaves 95 at level 2,
// although that level needs only 40. The next star gives 95 + 1 - 40 = 56 at level 3.
TEST_F(ExpManagerTest, RewardsMoveTheStoredLevelAtMostOneStep) {
  struct Case {
    int lv, exp, reward;
    int wantLv, wantExp;
    bool levelUp, last;
  };
  const Case cases[] = {
      {1, 0, 29, 1, 29, false, false},   // just below the need
      {1, 10, 20, 2, 0, true, false},    // exactly the need: next level, empty bar
      {1, 25, 100, 2, 95, true, false},  // overflow beyond the next need is kept as it is
      {2, 95, 1, 3, 56, true, false},    // ... and completes that level at the next reward
      {3, 49, 1, 3, 49, false, true},    // the last level: a full bar, nothing stored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lv) + "/" + std::to_string(c.exp) + "+" + std::to_string(c.reward));
    // Loaded again on each pass, so the table must replace the old rows and not add to them.
    ExpManager& m = SmallTable();
    SetLevel(c.lv, c.exp);
    const ExpRewardResult r = m.AddExp(c.reward);
    EXPECT_EQ(r.levelUp, c.levelUp);
    EXPECT_EQ(r.atLastLevel, c.last);
    // Read from the stored record, so the reward must have been saved, not only returned.
    EXPECT_EQ(Saved().LV, c.wantLv);
    EXPECT_EQ(Saved().starExp, c.wantExp);
  }
}

TEST_F(ExpManagerTest, BadgeShowsTheStoredLevelAndFollowsUpdateMedal) {
  SmallTable();
  SetLevel(3, 25);
  TopLevel::View v = TopLevel::Compute();
  EXPECT_EQ(v.medalSprite, "medal_lv7");
  // The bar is 83.4 wide when full; 25 of the 50 stars make it 41.7.
  EXPECT_FLOAT_EQ(v.barWidth, 25.f / 50.f * 83.4f);
  EXPECT_FLOAT_EQ(v.barHeight, 28.f);
  EXPECT_EQ(v.levelText, "3");

  engine::Node* node = engine::Node::Create("TopLevel");
  engine::Node* text = engine::Node::Create("LevelText", node);
  engine::Node* bar = engine::Node::Create("expBar", node);
  auto* badge = node->AddComponent<TopLevel>();
  // The text and bar must be assigned before UpdateMedal(), which writes to both.
  badge->LevelText = text->AddComponent<engine::Text>();
  badge->expBar = bar;
  badge->UpdateMedal();
  EXPECT_EQ(badge->LevelText->text(), "3");

  SetLevel(1, 15);
  // No direct call this time: the badge has to be listening for this event to pick up the new
  // level.
  Messenger::Broadcast(EventDefine::UPDATETOPMEDAL);
  EXPECT_EQ(badge->LevelText->text(), "1");
  EXPECT_FLOAT_EQ(bar->SizeDelta().x, 15.f / 30.f * 83.4f);
}

}  // namespace
}  // namespace game::testing
