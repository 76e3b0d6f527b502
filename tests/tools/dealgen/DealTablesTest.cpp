#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "tests/solver/TestDeals.h"
#include "tools/dealgen/DealTables.h"
#include "tools/dealgen/Rating.h"

namespace dealgen {
namespace {

std::vector<LevelItem> SampleItems(int firstId, int count) {
  std::vector<LevelItem> items;
  for (int i = 0; i < count; ++i)
    items.push_back({firstId + i, FormatLayout(CandidateLayout(5, i)), static_cast<float>(i % 5)});
  return items;
}

TEST(DealTables, JsonHasTheLevelItemShapeAndReadsBack) {
  const auto items = SampleItems(kRandomFirstId, 3);
  const std::string text = TableToJson(items);
  const auto json = nlohmann::json::parse(text);
  ASSERT_TRUE(json.is_object());
  ASSERT_EQ(json.size(), 3u);
  for (const auto& [name, record] : json.items()) {
    EXPECT_EQ(record.size(), 3u);
    EXPECT_TRUE(record["id"].is_number_integer());
    EXPECT_TRUE(record["data"].is_string());
    EXPECT_TRUE(record["lv"].is_number());
  }
  const auto back = TableFromJson(text);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ((*back)[i].id, items[i].id);
    EXPECT_EQ((*back)[i].data, items[i].data);
    EXPECT_EQ((*back)[i].lv, items[i].lv);
  }
  EXPECT_FALSE(TableFromJson("[1, 2]"));
  EXPECT_FALSE(TableFromJson(R"({"1": {"id": "1", "data": "", "lv": 0}})"));
}

TEST(DealTables, ValidationCatchesGapsRepeatsAndBadLayouts) {
  auto items = SampleItems(kDailyFirstId, 4);
  std::string error;
  EXPECT_TRUE(ValidateTable(items, kDailyFirstId, &error)) << error;
  auto gap = items;
  gap.erase(gap.begin() + 1);
  EXPECT_FALSE(ValidateTable(gap, kDailyFirstId, &error));
  auto repeat = items;
  repeat[2].id = repeat[1].id;
  EXPECT_FALSE(ValidateTable(repeat, -1, &error));
  auto bad = items;
  bad[3].data = bad[3].data.substr(0, bad[3].data.rfind('|'));
  EXPECT_FALSE(ValidateTable(bad, -1, &error));
  EXPECT_NE(error.find("210003"), std::string::npos);
}

TEST(Rating, TheStairsTableauIsAlwaysWonInDrawOne) {
  const auto stairs = solver::testing::StairsDeal();
  const RatedLayout rated = RateLayout(stairs.columns, 1, 0, 4, 20000);
  EXPECT_EQ(rated.wins1, 4);
  EXPECT_EQ(rated.unknown1, 0);
  const RatedLayout dead = RateLayout(solver::testing::DeadDeal().columns, 1, 0, 4, 20000);
  EXPECT_LT(dead.Easiness(), rated.Easiness());
}

// Synthetic ratings with a known order: layout i wins (n - i) of n samples.
std::vector<RatedLayout> Ladder(int count) {
  std::vector<RatedLayout> rated;
  for (int i = 0; i < count; ++i) {
    RatedLayout r;
    r.index = i;
    r.columns = CandidateLayout(9, i);
    r.samples = count;
    r.wins1 = count - i;
    r.wins3 = count - i;
    rated.push_back(r);
  }
  return rated;
}

TEST(Rating, BucketsTheEasiestIntoNoviceAndLevelOneAndTheHardestIntoLevelFour) {
  const auto ladder = Ladder(200);
  std::map<std::string, int> rankOf;  // layout text -> ladder position (0 = easiest)
  for (const auto& r : ladder) rankOf[FormatLayout(r.columns)] = r.index;
  DealTableSet tables;
  std::string error;
  ASSERT_TRUE(BuildTables(ladder, 1, TableSizes{30, 20, 50, 0.0, 25}, tables, &error)) << error;

  ASSERT_EQ(tables.levels.size(), 200u - 20 - 50);
  EXPECT_EQ(tables.daily.size(), 20u);
  EXPECT_EQ(tables.random.size(), 50u);
  EXPECT_TRUE(ValidateTable(tables.levels, kLevelsFirstId, &error)) << error;
  EXPECT_TRUE(ValidateTable(tables.daily, kDailyFirstId, &error)) << error;
  EXPECT_TRUE(ValidateTable(tables.random, kRandomFirstId, &error)) << error;

  // The ten novice deals are the ten easiest layouts of all.
  for (int i = 0; i < kNoviceCount; ++i) {
    EXPECT_EQ(tables.levels[static_cast<std::size_t>(i)].id, kNoviceFirstId + i);
    EXPECT_EQ(tables.levels[static_cast<std::size_t>(i)].lv, 0.0f);
    EXPECT_EQ(rankOf[tables.levels[static_cast<std::size_t>(i)].data], i);
  }
  // Levels never get easier from 0 to 4, and 1..4 are of equal size.
  std::map<int, std::pair<int, int>> span;  // level -> easiest, hardest ladder position
  std::map<int, int> count;
  for (const auto& item : tables.levels) {
    const int level = static_cast<int>(item.lv);
    const int rank = rankOf[item.data];
    auto [it, fresh] = span.try_emplace(level, rank, rank);
    it->second.first = std::min(it->second.first, rank);
    it->second.second = std::max(it->second.second, rank);
    ++count[level];
  }
  EXPECT_EQ(count[0], 30);
  for (int level = 1; level <= 4; ++level) {
    EXPECT_EQ(count[level], 25) << level;
    EXPECT_LT(span[level - 1].second, span[level].first) << level;
  }
  // No layout appears in two tables.
  std::set<std::string> seen;
  for (const auto* table : {&tables.levels, &tables.daily, &tables.random})
    for (const auto& item : *table) EXPECT_TRUE(seen.insert(item.data).second);
}

TEST(Rating, NeverShipsLayoutsBelowTheEasinessFloor) {
  // Ladder(300): layout i has easiness (300 - i) / 300, so a floor of 0.5 drops 149.
  const auto ladder = Ladder(300);
  DealTableSet tables;
  std::string error;
  ASSERT_TRUE(BuildTables(ladder, 1, TableSizes{30, 20, 50, 0.5, 1}, tables, &error)) << error;
  EXPECT_EQ(tables.dropped, 149);
  for (const auto* rated : {&tables.levelsRated, &tables.dailyRated, &tables.randomRated})
    for (const auto& r : *rated) EXPECT_GE(r.Easiness(), 0.5);
}

TEST(Rating, RefusesTooFewLayouts) {
  DealTableSet tables;
  std::string error;
  EXPECT_FALSE(BuildTables(Ladder(50), 1, TableSizes{}, tables, &error));
  EXPECT_FALSE(error.empty());
}

// The shipped tables: the shape the game loads, every layout dealable, and the sizes
// the deal rules rely on.
std::vector<LevelItem> ReadShipped(const std::string& name) {
  std::ifstream in(std::string(SOLITAIRE_ASSETS_DIR) + "/Levels/" + name);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto items = TableFromJson(text.str(), &error);
  EXPECT_TRUE(items) << name << ": " << error;
  return items ? *items : std::vector<LevelItem>{};
}

TEST(ShippedTables, HoldValidDealsInTheExpectedRanges) {
  if (!std::filesystem::exists(std::string(SOLITAIRE_ASSETS_DIR) + "/Levels/levels.json"))
    GTEST_SKIP() << "tables not generated yet";
  std::string error;
  const auto levels = ReadShipped("levels.json");
  EXPECT_TRUE(ValidateTable(levels, -1, &error)) << error;
  std::map<int, int> perLevel;
  std::set<int> ids;
  for (const auto& item : levels) {
    ++perLevel[static_cast<int>(item.lv)];
    ids.insert(item.id);
  }
  for (int id = kNoviceFirstId; id < kNoviceFirstId + kNoviceCount; ++id) EXPECT_TRUE(ids.count(id)) << id;
  for (int level = 0; level <= 4; ++level) EXPECT_GE(perLevel[level], 300) << "level " << level;

  const auto daily = ReadShipped("dailyLevel.json");
  EXPECT_EQ(daily.size(), static_cast<std::size_t>(kDailyCount));
  EXPECT_TRUE(ValidateTable(daily, kDailyFirstId, &error)) << error;

  const auto random = ReadShipped("randomLevel.json");
  EXPECT_GE(random.size(), 2000u);
  EXPECT_TRUE(ValidateTable(random, kRandomFirstId, &error)) << error;
}

}  // namespace
}  // namespace dealgen
