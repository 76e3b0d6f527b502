/*
 * Sends lines to the logger at different levels and compares what reaches an observer, the
 * captured stderr and the attached file, then checks how files rotate between and within runs and
 * how long values are shortened. Thresholds, observers and the attached file belong to the whole
 * process, so whatever a test sets must be undone before the next one; the fixture does this for
 * thresholds and file, while observers are removed by the tests that add them. Files are read back
 * from disk, so a check sees what was really written.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace {

TEST(Log, ObserverSeesLinesAndFileReceivesThem) {
  std::vector<std::string> seen;
  engine::log::SetObserver([&](engine::LogLevel, std::string_view line) { seen.emplace_back(line); });
  auto path = std::filesystem::temp_directory_path() / "solitaire-log-test.txt";
  // A file left by an earlier run would satisfy the searches below even if nothing were written
  // now.
  std::filesystem::remove(path);
  ASSERT_TRUE(engine::log::AttachFile(path.string()));
  engine::log::Warning("first line");
  engine::log::Error("second line");
  engine::log::DetachFile();
  // The observer refers to the local vector, so it has to go before the vector does.
  engine::log::SetObserver(nullptr);

  // Observers get the bare text; the level tag is added for the file only, as the next checks
  // show.
  EXPECT_EQ(seen, (std::vector<std::string>{"first line", "second line"}));
  std::ifstream in(path);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(all.find("[W] first line"), std::string::npos);
  EXPECT_NE(all.find("[E] second line"), std::string::npos);
  std::filesystem::remove(path);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a check that some text is absent also
// passes on a missing file. Pair it with a check for text that must be there.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Restores the default thresholds and detaches the file whatever a test did.
class LogLevels : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per case: ctest runs the cases side by side.
    folder =
        fs::temp_directory_path() /
        ("solitaire-log-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Leftovers of an aborted run would otherwise be rotated or searched along with the new files.
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override {
    // Detached before the folder is deleted, because some platforms refuse to remove an open file.
    engine::log::DetachFile();
    engine::log::SetConsoleLevel(engine::LogLevel::Warning);
    engine::log::SetFileLevel(engine::LogLevel::Info);
    fs::remove_all(folder);
  }
  fs::path folder;
};

TEST_F(LogLevels, EachSinkKeepsItsOwnLevelsAndObserversSeeEverything) {
  using engine::LogLevel;
  std::vector<std::pair<LogLevel, std::string>> seen;
  int handle = engine::log::AddObserver(
      [&](LogLevel level, std::string_view line) { seen.emplace_back(level, line); });
  fs::path path = folder / "levels.log";
  ASSERT_TRUE(engine::log::AttachFile(path.string()));
  // The two thresholds differ on purpose: with Error here and Info for the file, a sink that used
  // the other's level would show too much or too little.
  engine::log::SetConsoleLevel(LogLevel::Error);
  engine::log::SetFileLevel(LogLevel::Info);

  ::testing::internal::CaptureStderr();
  engine::log::Debug("a debug line");
  engine::log::Info("an info line");
  engine::log::Warning("a warning line");
  engine::log::Error("an error line");
  std::string console = ::testing::internal::GetCapturedStderr();
  engine::log::RemoveObserver(handle);
  // Logged after the removal: the four levels above make four entries, and a fifth would mean that
  // the observer was still called.
  engine::log::Info("after the observer left");

  EXPECT_EQ(console, "[E] an error line\n");
  // The file is still attached here, so lines must reach the disk as they are logged and not only
  // on detach.
  std::string file = Slurp(path);
  EXPECT_EQ(file.find("a debug line"), std::string::npos);
  for (const char* kept : {"[I] an info line", "[W] a warning line", "[E] an error line"}) {
    EXPECT_NE(file.find(kept), std::string::npos) << kept;
  }
  ASSERT_EQ(seen.size(), 4u) << "observers take every level, debug included";
  EXPECT_EQ(seen.front(), std::make_pair(LogLevel::Debug, std::string("a debug line")));
}

// Sets no level itself. When other cases ran earlier in the same process, it relies on TearDown
// having put the defaults back.
TEST_F(LogLevels, DefaultStartIsQuietOnTheTerminal) {
  ::testing::internal::CaptureStderr();
  engine::log::Debug("chatter");
  engine::log::Info("start-up detail");
  std::string console = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(console, "");
  EXPECT_EQ(engine::log::ConsoleLevel(), engine::LogLevel::Warning);
  EXPECT_EQ(engine::log::FileLevel(), engine::LogLevel::Info);
}

// Attaching for run two moves run one to ".1"; attaching for run three moves run two there and so
// replaces run one. Two files remain, holding runs three and two.
TEST_F(LogLevels, EachRunStartsAFreshFileAndKeepsOnlyThePreviousOne) {
  fs::path path = folder / "solitaire.log";
  for (const char* run : {"run one", "run two", "run three"}) {
    ASSERT_TRUE(engine::log::AttachRotatingFile(path.string()));
    engine::log::Warning(run);
    engine::log::DetachFile();
  }
  EXPECT_NE(Slurp(path).find("run three"), std::string::npos);
  EXPECT_EQ(Slurp(path).find("run two"), std::string::npos);
  EXPECT_NE(Slurp(path.string() + ".1").find("run two"), std::string::npos);
  EXPECT_EQ(Slurp(path.string() + ".1").find("run one"), std::string::npos) << "older runs are dropped";
}

TEST_F(LogLevels, AFileGrowingPastItsLimitRotatesWithinTheRun) {
  fs::path path = folder / "solitaire.log";
  ASSERT_TRUE(engine::log::AttachRotatingFile(path.string(), 4096));
  const std::string line(100, 'x');
  // Each message has 102 to 104 bytes before the logger adds its own, so 200 of them come to about
  // five times the 4096 limit and force several rotations.
  for (int i = 0; i < 200; ++i) engine::log::Warning(line + " " + std::to_string(i));
  engine::log::DetachFile();
  // The extra 200 bytes leave room for one line that starts below the limit and ends above it.
  EXPECT_LE(fs::file_size(path), 4096u + 200u);
  EXPECT_LE(fs::file_size(path.string() + ".1"), 4096u + 200u);
  EXPECT_NE(Slurp(path).find(line + " 199"), std::string::npos) << "the newest line is kept";
}

// Up to 200 bytes pass unchanged. From 201 on, the first 200 are kept, followed by an ellipsis
// (three bytes in UTF-8) and the full length. In the last case 199 + 2 + 4 makes 205 bytes, and
// only 199 are kept because byte 200 is the first half of the letter.
TEST(LogValue, LongValuesAreCutWithTheirLength) {
  struct Case {
    std::string value;
    std::string logged;
  };
  const std::string limit(200, 'a');
  for (const Case& c : std::vector<Case>{
           {"", ""},
           {"short", "short"},
           {limit, limit},
           {limit + "b", limit + "\xE2\x80\xA6 (201 bytes)"},
           {std::string(10 * 1024 * 1024, 'z'), std::string(200, 'z') + "\xE2\x80\xA6 (10485760 bytes)"},
           // 199 ASCII bytes then a two-byte letter: the cut does not split the letter.
           {std::string(199, 'a') + "\xC3\xA9" + "tail", std::string(199, 'a') + "\xE2\x80\xA6 (205 bytes)"},
       }) {
    EXPECT_EQ(engine::log::Value(c.value), c.logged) << c.value.size();
  }
}

}  // namespace
