/*
 * Checks the path from rated candidates to the three deal tables: JSON writing and reading,
 * validation, the confidence intervals, the selection by BuildTables, and a whole small generation
 * compared with committed copies. The selection tests feed made-up candidates whose order is
 * known, so the expected picks can be worked out by hand. The last test reads the shipped tables
 * from the assets folder instead of making any.
 */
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

// Ids count up from firstId without gaps, and lv cycles through 0 to 4. The layouts are candidates
// 0, 1, 2 and so on of seed 5, so the same call gives the same items.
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
    // Exactly three fields: an extra one fails here even if id, data and lv are right.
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
    // Exact comparison is fine because the values are 0, 1 and 2, which a float holds without
    // rounding.
    EXPECT_EQ((*back)[i].lv, items[i].lv);
  }
  // Well-formed JSON of the wrong shape must be refused too: an array at the top, then a record
  // whose id is a string.
  EXPECT_FALSE(TableFromJson("[1, 2]"));
  EXPECT_FALSE(TableFromJson(R"({"1": {"id": "1", "data": "", "lv": 0}})"));
}

TEST(DealTables, ValidationCatchesGapsRepeatsAndBadLayouts) {
  auto items = SampleItems(kDailyFirstId, 4);
  std::string error;
  EXPECT_TRUE(ValidateTable(items, kDailyFirstId, &error)) << error;
  auto gap = items;
  // Leaves the first, third and fourth ids, so the count no longer runs on from kDailyFirstId.
  gap.erase(gap.begin() + 1);
  EXPECT_FALSE(ValidateTable(gap, kDailyFirstId, &error));
  auto repeat = items;
  repeat[2].id = repeat[1].id;
  EXPECT_FALSE(ValidateTable(repeat, -1, &error));
  auto bad = items;
  // Cutting at the last bar drops the seventh column. The error must name the item by its id,
  // which is kDailyFirstId + 3.
  bad[3].data = bad[3].data.substr(0, bad[3].data.rfind('|'));
  EXPECT_FALSE(ValidateTable(bad, -1, &error));
  EXPECT_NE(error.find("210003"), std::string::npos);
}

TEST(Rating, WilsonIntervalsMatchTheirKnownValues) {
  struct Case {
    long long wins, games;
    double low, high;
  };
  // These are 95% intervals. For 0 of 10 the upper end is z²/(n + z²) with z = 1.96, so 3.8416 /
  // 13.8416 = 0.2775. The 10 of 10 case mirrors it, as 1 - 0.2775 = 0.7225.
  for (const Case& c : {Case{0, 10, 0.0, 0.2775}, Case{5, 10, 0.2366, 0.7634}, Case{10, 10, 0.7225, 1.0},
                        Case{990, 1000, 0.9817, 0.9946}}) {
    const Interval i = WilsonInterval(c.wins, c.games);
    EXPECT_NEAR(i.low, c.low, 5e-4) << c.wins << "/" << c.games;
    EXPECT_NEAR(i.high, c.high, 5e-4) << c.wins << "/" << c.games;
  }
  // No games must give a rate of 0, not the NaN of dividing 0 by 0.
  EXPECT_EQ(WilsonInterval(0, 0).rate, 0.0);
}

// Synthetic candidates with a known order: candidate i has player easiness falling
// with i; every third one is sure, and every seventh graded one is below the floor.
std::vector<Candidate> Ladder(int count, int graded) {
  std::vector<Candidate> rated;
  for (int i = 0; i < count; ++i) {
    Candidate c;
    c.index = i;
    c.columns = CandidateLayout(9, i);
    c.graded = i < graded;
    c.sure = i % 3 == 0;
    // Candidates 6, 13, 20 and so on get 0 floor wins, the others 8.
    c.floorWins3 = i % 7 == 6 ? 0 : 8;
    c.playerGames = count;
    // player1 falls by one with each candidate. player3 is halved with integer division, so
    // neighbours can tie there; with 400 candidates, 0 and 1 get 200 and 199, but 1 and 2 both get
    // 199.
    c.player1 = count - i;
    c.player3 = (count - i) / 2;
    rated.push_back(c);
  }
  return rated;
}

TEST(Rating, NoviceAndDailyDealsAreSureAndLevelsFollowThePlayerModel) {
  GenerateOptions options;
  options.candidates = 400;
  options.graded = 300;
  const auto ladder = Ladder(400, 300);
  DealTableSet tables;
  std::string error;
  ASSERT_TRUE(BuildTables(ladder, options, TableSizes{30, 20, 50}, tables, &error)) << error;
  EXPECT_TRUE(ValidateTable(tables.levels, kLevelsFirstId, &error)) << error;
  EXPECT_TRUE(ValidateTable(tables.daily, kDailyFirstId, &error)) << error;
  EXPECT_TRUE(ValidateTable(tables.random, kRandomFirstId, &error)) << error;
  ASSERT_EQ(tables.daily.size(), 20u);
  ASSERT_EQ(tables.random.size(), 50u);

  // The novice deals are the sure layouts a player wins most: 0, 3, 6, ...
  for (int i = 0; i < kNoviceCount; ++i) {
    // Candidate 6, the third in this list, has no floor wins, so the novice pick must go by sure
    // and easiness without applying the floor.
    EXPECT_EQ(tables.levelsRated[static_cast<std::size_t>(i)].candidate.index, 3 * i);
    EXPECT_EQ(tables.levels[static_cast<std::size_t>(i)].lv, 0.0f);
  }
  for (const auto& d : tables.dailyRated) EXPECT_TRUE(d.candidate.sure);
  // Only graded layouts above the floor fill the levels and the random table.
  for (const auto* list : {&tables.randomRated, &tables.levelsRated})
    for (std::size_t i = list == &tables.levelsRated ? kNoviceCount : 0; i < list->size(); ++i) {
      // The novice deals at the front of the levels table are skipped by the loop start, since the
      // floor does not apply to them.
      EXPECT_TRUE((*list)[i].candidate.graded);
      EXPECT_GE((*list)[i].candidate.floorWins3, options.floorWins);
    }
  // Levels 1..4 are equal bands that never get easier for a player from 0 to 4.
  std::map<int, std::pair<double, double>> span;  // level -> hardest, easiest
  std::map<int, int> count;
  for (std::size_t i = kNoviceCount; i < tables.levels.size(); ++i) {
    const int level = static_cast<int>(tables.levels[i].lv);
    const double e = tables.levelsRated[i].candidate.PlayerEasiness();
    // For a new level e becomes both ends of the span. For a known one try_emplace changes nothing
    // and returns the existing entry, which the next two lines widen.
    auto [it, fresh] = span.try_emplace(level, e, e);
    it->second.first = std::min(it->second.first, e);
    it->second.second = std::max(it->second.second, e);
    ++count[level];
  }
  EXPECT_EQ(count[0], 20);
  for (int level = 2; level <= 4; ++level) {
    EXPECT_NEAR(count[level], count[1], 1) << level;
    // The hardest deal of one level must still be strictly easier than the easiest of the next, so
    // bands may not even touch. Level 0 is counted above but not compared.
    EXPECT_GT(span[level - 1].first, span[level].second) << level;
  }
  std::set<std::string> seen;
  // One set serves all three tables, so a layout used in two of them fails just like one repeated
  // within a table.
  for (const auto* table : {&tables.levels, &tables.daily, &tables.random})
    for (const auto& item : *table) EXPECT_TRUE(seen.insert(item.data).second);
}

TEST(Rating, RefusesTooFewSureOrGradedLayouts) {
  GenerateOptions options;
  DealTableSet tables;
  std::string error;
  // Of 60 candidates only 0, 3, ..., 57 are sure, which makes 20. The second ladder has 1000 sure
  // ones and so gets past that check, but only 100 graded, 14 of them without floor wins.
  EXPECT_FALSE(BuildTables(Ladder(60, 60), options, TableSizes{}, tables, &error));
  EXPECT_NE(error.find("sure layouts"), std::string::npos) << error;
  EXPECT_FALSE(BuildTables(Ladder(3000, 100), options, TableSizes{}, tables, &error));
  EXPECT_NE(error.find("graded layouts"), std::string::npos) << error;
}

// A small table set made from a seed, twice with other thread counts, must match the
// committed copy byte for byte: any change to the solver, the player model or the
// selection that would change the shipped tables shows here first.
TEST(Rating, ASmallTableSetRegeneratesByteForByte) {
  // The committed copies depend on these values and on the sizes below, so changing one means
  // regenerating the copies.
  GenerateOptions options;
  options.seed = 7;
  options.heldOutSeed = 8;
  options.candidates = 200;
  options.graded = 170;
  options.floorSamples = 4;
  options.floorWins = 1;
  options.sureSamples = 12;
  options.dailySamples = 16;
  options.playerSamples = 8;
  options.selectionNodes = 5000;
  options.heldOutSamples = 4;
  options.heldOutSureSamples = 8;
  options.heldOutPlayerSamples = 8;
  options.heldOutNodes = 5000;
  const TableSizes sizes{14, 8, 20};
  std::string texts[2][3];
  std::string summary;
  for (int run = 0; run < 2; ++run) {
    // One thread, then four: the order in which threads finish must not reach the tables.
    options.threads = run == 0 ? 1 : 4;
    DealTableSet tables;
    std::string error;
    ASSERT_TRUE(GenerateTables(options, sizes, tables, nullptr, &error)) << error;
    texts[run][0] = TableToJson(tables.levels);
    texts[run][1] = TableToJson(tables.daily);
    texts[run][2] = TableToJson(tables.random);
    summary = SummaryMarkdown(tables);
  }
  const char* names[3] = {"levels.json", "dailyLevel.json", "randomLevel.json"};
  for (int t = 0; t < 3; ++t) {
    EXPECT_EQ(texts[0][t], texts[1][t]) << names[t] << " differs with the thread count";
    const std::string path =
        std::string(SOLITAIRE_SOURCE_DIR) + "/tests/tools/dealgen/small-tables/" + names[t];
    std::ifstream in(path);
    std::stringstream committed;
    // If the committed copy cannot be opened, nothing is read and the text stays empty, so a
    // missing copy is reported as a difference.
    committed << in.rdbuf();
    if (committed.str() != texts[0][t]) {
      // The new text goes to the temp folder and the committed copy stays untouched. ADD_FAILURE
      // does not stop the test, so one run writes every table that differs.
      const auto fresh = std::filesystem::temp_directory_path() / (std::string("small-") + names[t]);
      std::ofstream(fresh) << texts[0][t];
      ADD_FAILURE() << names[t] << " differs from " << path << "; this run wrote " << fresh.string();
    }
  }
  EXPECT_NE(summary.find("| level 4 |"), std::string::npos) << summary;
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
  // After a failed read the caller goes on with an empty table, and its size checks fail as well.
  return items ? *items : std::vector<LevelItem>{};
}

TEST(ShippedTables, HoldValidDealsInTheExpectedRanges) {
  // Only levels.json decides about skipping; once it exists, the other two tables must be there
  // too.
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
  // operator[] gives 0 for a level that has no deals, so a missing level fails here too.
  for (int level = 0; level <= 4; ++level) EXPECT_GE(perLevel[level], 300) << "level " << level;

  const auto daily = ReadShipped("dailyLevel.json");
  // The daily table must have an exact size, while the levels and the random table only have a
  // minimum.
  EXPECT_EQ(daily.size(), static_cast<std::size_t>(kDailyCount));
  EXPECT_TRUE(ValidateTable(daily, kDailyFirstId, &error)) << error;

  const auto random = ReadShipped("randomLevel.json");
  EXPECT_GE(random.size(), 2000u);
  EXPECT_TRUE(ValidateTable(random, kRandomFirstId, &error)) << error;
}

}  // namespace
}  // namespace dealgen
