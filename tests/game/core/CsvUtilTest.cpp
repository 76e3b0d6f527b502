/*
 * Checks how CSV text becomes objects and back: a line is split into fields, the header maps names
 * to columns, and the DescribeCsv schema of a row type links those names to members for both
 * reading and writing. The fixture collects log lines, so a test can tell a warned-about problem
 * from a silent one. The later tests do the same through real files, first by path and then
 * through the resource root.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/resources/Resources.h"
#include "game/core/CsvUtil.h"
#include "game/core/Utils.h"

namespace {

struct MissionRow {
  int id = 0;
  // The -1 defaults differ from the values in the test data, so a column that was never filled can
  // be told from one that was read.
  int typeId = -1;
  int expectNum = -1;
  std::string desc;
  // Filled only through the "Level" setter, which multiplies by ten. A 2 in the data must
  // therefore arrive as 20, which a plain copy into the member would not give.
  int levelSetByProperty = 0;
  static void DescribeCsv(core::CsvSchema<MissionRow>& s) {
    s.Field("id", &MissionRow::id)
        .Field("typeId", &MissionRow::typeId)
        .Field("expectNum", &MissionRow::expectNum)
        .Field("desc", &MissionRow::desc)
        .Property<int>("Level", [](MissionRow& r, int v) { r.levelSetByProperty = v * 10; });
  }
};

struct PairRow {
  std::string a;
  int b = 0;
  // Registered as NonPublic, so the writing test can check that such a member stays out of the
  // output.
  int hidden = 0;
  static void DescribeCsv(core::CsvSchema<PairRow>& s) {
    s.Field("a", &PairRow::a)
        .Field("b", &PairRow::b)
        .Field("hidden", &PairRow::hidden, core::CsvAccess::NonPublic);
  }
};

struct WithStatic {
  int x = 0;
  // One value shared by the class, yet it is written along with an object's own members.
  static inline int version = 3;
  static void DescribeCsv(core::CsvSchema<WithStatic>& s) {
    s.Field("x", &WithStatic::x).StaticField("version", &WithStatic::version);
  }
};

class CsvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetObserver([this](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
  }
  // The observer holds a pointer to this fixture, so it must be removed before the fixture is
  // destroyed.
  void TearDown() override { engine::log::SetObserver(nullptr); }
  std::vector<std::string> lines;
};

TEST(CsvSplit, TheFieldRules) {
  using V = std::vector<std::string>;
  struct Case {
    const char* line;
    V fields;
  };
  // These are the splitter's own rules, and some differ from common CSV practice, where a doubled
  // quote inside a quoted field is read as one.
  const Case cases[] = {
      {"a,b,c", V{"a", "b", "c"}},
      {",a", V{"", "a"}},                  // leading comma: empty first field
      {"a,,b", V{"a", "", "b"}},           // two commas: an empty field between
      {"a,b,", V{"a", "b"}},               // trailing comma: no extra field
      {"\"x,y\",z", V{"x,y", "z"}},        // comma inside quotes
      {"\"a\"\"b\"", V{"a\"\"b"}},         // doubled quotes stay doubled
      {"\"\",x", V{"\"\"", "x"}},          // an empty quoted pair is two quotes
      {" sp ace ,x", V{" sp ace ", "x"}},  // spaces are kept
      {"ab\"cd,e", V{"ab\"cd", "e"}},      // a stray quote is part of the field
      {"\"ab\"cd,e", V{"ab", "cd", "e"}},  // text after a closing quote starts a field
      {"\"ab\"\"", V{"ab", "\""}},         // an unclosed doubled quote gives one back
      {"", V{}},
  };
  for (const auto& c : cases) EXPECT_EQ(CsvUtil::EnumerateCsvLine(c.line), c.fields) << c.line;
}

TEST_F(CsvTest, HeaderTrimsRemovesSpacesAndSkipsHashColumns) {
  const auto map = CsvUtil::ParseHeader("id, type Id ,#note,expectNum");
  // Indexes count the skipped column too, so expectNum is 3 and not 2. Otherwise values would be
  // read from the wrong field of a row.
  EXPECT_EQ(map, (CsvUtil::ColumnMap{{"id", 0}, {"typeId", 1}, {"expectNum", 3}}));
  // A repeated name takes the later index.
  EXPECT_EQ(CsvUtil::ParseHeader("a,b,a"), (CsvUtil::ColumnMap{{"a", 2}, {"b", 1}}));
}

TEST_F(CsvTest, RowsFillMembersByNameIgnoringCase) {
  // Mixes all three line endings. The lone "\r" ends the row "7,2", so the "\r\n" after it ends a
  // line of its own, which is empty.
  core::LineReader reader(
      "id, type Id ,#note,EXPECTNUM\r\n"
      "7,3,x,12\n"
      "7,2\r"
      "\r\n"
      "8,1,,1\n");
  const auto rows = CsvUtil::LoadObjects<MissionRow>(reader, true);
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 3u);
  EXPECT_EQ((*rows)[0].id, 7);
  EXPECT_EQ((*rows)[0].typeId, 3);
  EXPECT_EQ((*rows)[0].expectNum, 12);
  // Short row: kept, with one warning for the missing column.
  EXPECT_EQ((*rows)[1].typeId, 2);
  EXPECT_EQ((*rows)[1].expectNum, -1);
  // The empty line between "\r" and "\r\n" sets nothing and is dropped (when strict,
  // with a warning for each of its three missing columns).
  const std::string empty = "CsvUtil: error parsing line '': not enough fields";
  // The row "7,2" fills columns 0 and 1 and lacks only column 3. The missing "#note" column gives
  // no warning because the header left it out.
  EXPECT_EQ(lines, (std::vector<std::string>{"CsvUtil: error parsing line '7,2': not enough fields", empty,
                                             empty, empty}));
  EXPECT_EQ((*rows)[2].id, 8);
  EXPECT_EQ((*rows)[2].expectNum, 1);
}

TEST_F(CsvTest, ABadValueEndsTheLoadWithNoList) {
  // The first row is valid, but the word in the second makes the whole load fail, so the caller
  // never receives a partial list.
  core::LineReader reader("id,typeId\n1,2\nseven,3\n");
  EXPECT_FALSE(CsvUtil::LoadObjects<MissionRow>(reader, true).has_value());
  EXPECT_EQ(lines.size(), 1u);
  core::LineReader hashRow("id,typeId\n#5,1\n");
  EXPECT_FALSE(CsvUtil::LoadObjects<MissionRow>(hashRow, true).has_value());  // parsed, not skipped
}

TEST_F(CsvTest, QuotedTextsPropertiesAndIntegerRules) {
  // Spaces around a number and a leading plus are accepted. The second row ends in a comma, which
  // adds no field, so its level is missing and stays unset.
  core::LineReader reader("id,desc,level\n +4 ,\"win, then win\",2\n-3,plain,\n");
  const auto rows = CsvUtil::LoadObjects<MissionRow>(reader, false);
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0].id, 4);
  EXPECT_EQ((*rows)[0].desc, "win, then win");
  EXPECT_EQ((*rows)[0].levelSetByProperty, 20);
  EXPECT_EQ((*rows)[1].id, -3);
  EXPECT_TRUE(lines.empty());  // not strict: no warnings
  core::LineReader noHeader("");
  // No header gives an empty list, not a missing one. Callers can thus tell "nothing there" from a
  // value that failed to parse.
  EXPECT_TRUE(CsvUtil::LoadObjects<MissionRow>(noHeader, true)->empty());
}

TEST_F(CsvTest, OneRecordFromNameValueLines) {
  // Here each line is a name and its value, with no header. The "#" line is passed over silently,
  // while "lonely" draws a warning without making the load fail.
  core::LineReader reader("# comment\n id ,5\ndesc,hello\nlonely\n");
  MissionRow row;
  EXPECT_TRUE(CsvUtil::LoadObject(reader, row));
  EXPECT_EQ(row.id, 5);
  EXPECT_EQ(row.desc, "hello");
  EXPECT_EQ(lines, std::vector<std::string>{"CsvUtil: ignoring line 'lonely': not enough fields"});
}

TEST_F(CsvTest, WritingPublicFieldsWithQuotesAndNoFinalSeparator) {
  std::ostringstream out;
  CsvUtil::SaveObjects(std::vector<PairRow>{{"x;y", 1, 9}, {"plain", 2, 9}}, out);
  // The semicolon is enough to put a text in quotes, even with no comma in it. The 9 held in the
  // hidden member appears nowhere.
  EXPECT_EQ(out.str(), "a,b\n\"x;y\",1\nplain,2");
  std::ostringstream one;
  CsvUtil::SaveObject(WithStatic{4}, one);
  EXPECT_EQ(one.str(), "x,4\nversion,3");
}

TEST_F(CsvTest, FileFormsGoThroughTheEngine) {
  // The process id in the name keeps test runs going on at the same time from sharing a file.
  const std::string file =
      (std::filesystem::temp_directory_path() / ("csv-" + std::to_string(::getpid()) + ".csv")).string();
  ASSERT_TRUE(
      CsvUtil::SaveObjects(std::vector<PairRow>{{"r1", 1, 0}}, file, engine::platform::WriteMode::Truncate));
  ASSERT_TRUE(CsvUtil::SaveObjectsWithoutHeader(std::vector<PairRow>{{"r2", 2, 0}}, file));
  // The second save added to the file instead of replacing it. Since a save leaves no final line
  // break, one had to be put in front of "r2,2" to keep the rows apart.
  EXPECT_EQ(engine::platform::ReadFile(file).value_or(""), "a,b\nr1,1\nr2,2");
  const auto rows = CsvUtil::LoadObjects<PairRow>(file, true);
  ASSERT_TRUE(rows.has_value());
  EXPECT_EQ(rows->size(), 2u);
  engine::platform::DeleteFile(file);
  // A file that is gone gives no list at all, unlike an empty reader, which gives an empty one.
  EXPECT_FALSE(CsvParser::LoadObjects<PairRow>(file, true).has_value());
}

}  // namespace

namespace {

TEST_F(CsvTest, ATableResourceLoadsThroughTheThemeUtilities) {
  const auto root = std::filesystem::temp_directory_path() / ("csvres-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "Levels");
  ASSERT_TRUE(engine::platform::WriteFile((root / "Levels/missions.csv").string(), "id,typeId\n1,2\n3,4\n"));
  const std::string previousRoot = engine::Resources::Root();
  engine::Resources::SetRoot(root.string());
  // The name is relative to the resource root and has no ".csv" ending, though the file on disk
  // has one.
  core::LineReader reader = TesvoGameTheme::Utils::LoadFromCsv("Levels/missions");
  const auto rows = CsvUtil::LoadObjects<MissionRow>(reader, true);
  core::LineReader missing = TesvoGameTheme::Utils::LoadFromCsv("Levels/none");
  // The root is restored and the folder removed before the assertions, because a failed ASSERT
  // returns at once and would leave both behind for later tests.
  engine::Resources::SetRoot(previousRoot);
  std::filesystem::remove_all(root);
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[1].typeId, 4);
  // A table that is not found still gives a usable reader, so it ends as an empty list and not as
  // a failed load.
  EXPECT_TRUE(CsvUtil::LoadObjects<MissionRow>(missing, true)->empty());
}

}  // namespace
