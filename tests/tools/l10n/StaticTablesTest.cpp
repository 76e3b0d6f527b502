// Reads the shipped level and mission tables with the game's own CSV reader, in
// strict mode as the loaders do, and checks that every row fills every member with
// no warning. The deeper invariants of the tables are checked by test_tables.py.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/core/CsvUtil.h"

namespace {

// The members the experience and mission loaders read, with defaults no row uses,
// so a member the file fails to fill shows up.
struct ExpRow {
  std::string id = "unset";
  int level = -1;
  int expValue = -1;
  int medal = -1;
  static void DescribeCsv(core::CsvSchema<ExpRow>& s) {
    s.Field("id", &ExpRow::id).Field("level", &ExpRow::level).Field("expValue", &ExpRow::expValue);
    s.Field("medal", &ExpRow::medal);
  }
};

struct MissionRow {
  std::string id = "unset";
  int typeId = -1;
  int baseNum = -1;
  int expectNum = -1;
  int codeNum = -1;
  int difficulty = -1;
  int rewardValue = -1;
  std::string description = "unset";
  int category = -1;
  static void DescribeCsv(core::CsvSchema<MissionRow>& s) {
    s.Field("id", &MissionRow::id)
        .Field("typeId", &MissionRow::typeId)
        .Field("baseNum", &MissionRow::baseNum);
    s.Field("expectNum", &MissionRow::expectNum).Field("codeNum", &MissionRow::codeNum);
    s.Field("difficulty", &MissionRow::difficulty).Field("rewardValue", &MissionRow::rewardValue);
    s.Field("description", &MissionRow::description).Field("category", &MissionRow::category);
  }
};

// Collects the warnings and errors the reader logs while a test runs.
class StaticTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetObserver([this](engine::LogLevel level, std::string_view line) {
      if (level != engine::LogLevel::Info) problems.emplace_back(line);
    });
  }
  void TearDown() override { engine::log::SetObserver(nullptr); }

  std::vector<std::string> problems;
};

TEST_F(StaticTablesTest, ExpTableReadsThirtyCompleteLevels) {
  const auto rows = CsvUtil::LoadObjects<ExpRow>(std::string(SOLITAIRE_ASSETS_DIR) + "/Levels/Exp.csv", true);
  ASSERT_TRUE(rows.has_value());
  EXPECT_TRUE(problems.empty()) << problems.front();
  ASSERT_EQ(rows->size(), 30u);
  for (std::size_t i = 0; i < rows->size(); ++i) {
    const ExpRow& row = (*rows)[i];
    EXPECT_EQ(row.level, static_cast<int>(i) + 1);
    EXPECT_NE(row.id, "unset");
    EXPECT_GT(row.expValue, i == 0 ? 0 : (*rows)[i - 1].expValue) << "level " << row.level;
    EXPECT_GE(row.medal, 1);
    EXPECT_LE(row.medal, 30);
  }
}

TEST_F(StaticTablesTest, MissionTableFillsEveryMemberOfEveryRow) {
  const auto rows =
      CsvUtil::LoadObjects<MissionRow>(std::string(SOLITAIRE_ASSETS_DIR) + "/Levels/missions.csv", true);
  ASSERT_TRUE(rows.has_value());
  EXPECT_TRUE(problems.empty()) << problems.front();
  ASSERT_GE(rows->size(), 14u * 3u * 2u);
  std::set<std::string> ids;
  std::set<int> types;
  for (const MissionRow& row : *rows) {
    SCOPED_TRACE("mission " + row.id);
    EXPECT_TRUE(ids.insert(row.id).second) << "duplicate id";
    EXPECT_NE(row.description, "unset");
    EXPECT_GE(row.typeId, 0);
    EXPECT_GE(row.baseNum, 1);
    EXPECT_GE(row.expectNum, 0);
    EXPECT_GE(row.codeNum, 1);
    EXPECT_GE(row.difficulty, 1);
    EXPECT_GT(row.rewardValue, 0);
    EXPECT_GE(row.category, 0);
    types.insert(row.typeId);
  }
  EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
