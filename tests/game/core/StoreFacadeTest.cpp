/*
 * Checks how texts and records pass through GameSaveData into the key-value store and back. The
 * fixture installs an in-memory default store and collects log lines, so a test can also count the
 * complaints that damaged data causes. A typed load returns an optional, which is empty when there
 * is nothing usable to read. The last test swaps in a store on disk to see when a save is written.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/GameSaveData.h"

namespace {

enum class Mode { draw1 = 0, draw3 = 1 };

// zeta stands before alpha, so a writer that sorts its keys would fail the order check. The
// non-zero defaults show whether a field absent from the text was left alone.
struct Record {
  int zeta = 1;
  std::string alpha = "a";
  Mode mode = Mode::draw3;
  std::vector<int> list{1, 2};
  RECORD_JSON_FIELDS(Record, zeta, alpha, mode, list)
};

struct Nested {
  Record inner;
  double ratio = 0.5;
  RECORD_JSON_FIELDS(Nested, inner, ratio)
};

class StoreFacadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::KeyValueStore::InstallDefault(engine::KeyValueStore::OpenInMemory());
    engine::log::SetObserver([this](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
  }
  void TearDown() override {
    engine::log::SetObserver(nullptr);
    // Takes the store out again, so nothing saved here reaches the next test.
    engine::KeyValueStore::InstallDefault(nullptr);
  }
  std::vector<std::string> lines;
};

TEST_F(StoreFacadeTest, TextsRoundTripAndAbsentKeysReadEmpty) {
  GameSaveData::Save("k", "v");
  EXPECT_EQ(GameSaveData::Load("k"), "v");
  EXPECT_TRUE(GameSaveData::Exist("k"));
  EXPECT_EQ(GameSaveData::Load("absent"), "");
  EXPECT_FALSE(GameSaveData::Exist("absent"));
  EXPECT_FALSE(GameSaveData::Load<Record>("absent").has_value());
  // A key that exists with an empty text gives no record, just like an absent key.
  GameSaveData::Save("blank", "");
  EXPECT_FALSE(GameSaveData::Load<Record>("blank").has_value());
}

TEST_F(StoreFacadeTest, RecordsAreCompactJsonInDeclarationOrder) {
  Nested n;
  n.inner.zeta = 9;
  GameSaveData::Save("rec", n);
  // The enum is written as its number, so draw3 becomes 1; renumbering Mode would change the
  // meaning of saved records.
  EXPECT_EQ(GameSaveData::Load("rec"),
            R"({"inner":{"zeta":9,"alpha":"a","mode":1,"list":[1,2]},"ratio":0.5})");
  const auto back = GameSaveData::Load<Nested>("rec");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->inner.zeta, 9);
  EXPECT_EQ(back->inner.mode, Mode::draw3);
}

TEST_F(StoreFacadeTest, MissingFieldsKeepDefaultsAndBadTextGivesNothing) {
  GameSaveData::Save("partial", R"({"alpha":"z"})");
  const auto partial = GameSaveData::Load<Record>("partial");
  ASSERT_TRUE(partial.has_value());
  EXPECT_EQ(partial->alpha, "z");
  EXPECT_EQ(partial->zeta, 1);

  GameSaveData::Save("broken", "{not json");
  GameSaveData::Save("wrongType", R"({"zeta":"text"})");
  EXPECT_FALSE(GameSaveData::Load<Record>("broken").has_value());
  EXPECT_FALSE(GameSaveData::Load<Record>("wrongType").has_value());
  // One line for each of the two bad texts; the partial record loaded without a complaint.
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_EQ(GameSaveData::Load("broken"), "{not json");  // the stored text is left alone
}

// A damaged file can hold any number: one beyond a field's range is brought into range
// (with a log line) rather than converted with undefined behaviour.
TEST_F(StoreFacadeTest, NumbersBeyondAFieldsRangeAreBroughtIntoRange) {
  GameSaveData::Save("huge", R"({"inner":{"zeta":3.3e23,"list":[-1e40, 7]},"ratio":2.5})");
  const auto huge = GameSaveData::Load<Nested>("huge");
  ASSERT_TRUE(huge.has_value());
  EXPECT_EQ(huge->inner.zeta, 2147483647);
  // The lowest int is written as a subtraction because 2147483648 does not fit an int. The list
  // entry -1e40 is raised to it, while the 7 beside it is kept.
  EXPECT_EQ(huge->inner.list, (std::vector<int>{-2147483647 - 1, 7}));
  EXPECT_EQ(huge->ratio, 2.5) << "numbers in range are kept";
  // Two numbers were brought into range, yet the load logs one line, which names the key.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("'huge'"), std::string::npos) << lines[0];
}

TEST_F(StoreFacadeTest, TheSdkCopySharesTheStore) {
  TesvoSDK::GameSaveData::Save("lastDT", Record{});
  EXPECT_EQ(TesvoSDK::GameSaveData::GetData("lastDT"), R"({"zeta":1,"alpha":"a","mode":1,"list":[1,2]})");
  TesvoSDK::GameSaveData::DefaultSave("quiet", 5);
  // Saved through the SDK's class and read through the game's: both use the same keys in the same
  // store.
  EXPECT_EQ(GameSaveData::Load("quiet"), "5");
  EXPECT_EQ(TesvoSDK::GameSaveData::Load<int>("quiet").value_or(0), 5);
}

TEST_F(StoreFacadeTest, ASaveIsOnDiskWhenTheCallReturns) {
  // The process id keeps test runs at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("facade-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "store.sqlite").string();
  engine::KeyValueStore::InstallDefault(engine::KeyValueStore::Open(path));
  GameSaveData::Save("k", "v");
  // A second connection sees it at once, before the first one closes.
  EXPECT_EQ(engine::KeyValueStore::Open(path)->GetString("k"), "v");
  // The store is let go before its folder is deleted.
  engine::KeyValueStore::InstallDefault(nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace
