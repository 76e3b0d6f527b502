/*
 * Checks the choice and creation of the data folder, the file helpers, MD5 digests and seeded
 * random numbers. Tests that touch the disk share a fixture which supplies a path and removes what
 * was there before and after, but leaves creating the folder to the test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Digest.h"
#include "engine/platform/Files.h"
#include "engine/platform/Random.h"

namespace engine::platform {
namespace {

namespace fs = std::filesystem;

// Each row empties one more source, so each expectation shows which one is next in line. The first
// two are used as given, while the other two get a subfolder appended; with nothing set, a
// relative folder is the last resort.
TEST(DataFolder, PrecedenceOfTheSources) {
  struct Case {
    DataFolderSources sources;
    std::string expected;
  };
  const Case cases[] = {
      {{"/cli", "/env", "/xdg", "/home/u"}, "/cli"},
      {{"", "/env", "/xdg", "/home/u"}, "/env"},
      {{"", "", "/xdg", "/home/u"}, "/xdg/solitaire"},
      {{"", "", "", "/home/u"}, "/home/u/.local/share/solitaire"},
      {{"", "", "", ""}, "solitaire-data"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveDataFolder(c.sources), c.expected);
}

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("platform-test-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears leftovers without creating the folder, so a test can prove that the code under test
    // creates it.
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& leaf) const { return (dir_ / leaf).string(); }
  fs::path dir_;
};

TEST_F(TempDirTest, InitCreatesTheFolderFromTheCommandLine) {
  // Two levels that do not exist yet, so the parents have to be created as well.
  const std::string folder = Path("deep/data");
  ASSERT_TRUE(InitDataFolder(folder));
  EXPECT_EQ(DataFolder(), folder);
  EXPECT_TRUE(FolderExists(folder));
  EXPECT_TRUE(AttachLogFile(folder));
  EXPECT_TRUE(FileExists(folder + "/solitaire.log"));
  // The log file lies in the folder that TearDown removes, so it is detached first.
  engine::log::DetachFile();
}

TEST_F(TempDirTest, WriteModes) {
  ASSERT_TRUE(CreateFolder(Path("")));
  const std::string file = Path("a.txt");
  EXPECT_TRUE(WriteFile(file, "one"));
  EXPECT_TRUE(WriteFile(file, "+two", WriteMode::Append));
  EXPECT_EQ(ReadFile(file).value_or(""), "one+two");
  // CreateNew must refuse a file that exists, while the default mode on the next line replaces it.
  EXPECT_FALSE(WriteFile(file, "new", WriteMode::CreateNew));
  EXPECT_TRUE(WriteFile(file, "replaced"));
  EXPECT_EQ(ReadFile(file).value_or(""), "replaced");
  // No temporary file may stay beside the target after a successful write.
  EXPECT_FALSE(FileExists(file + ".tmp"));
  EXPECT_TRUE(CopyFile(file, Path("b.txt")));
  EXPECT_EQ(ReadFile(Path("b.txt")).value_or(""), "replaced");
  EXPECT_TRUE(DeleteFile(file));
  EXPECT_FALSE(FileExists(file));
  EXPECT_FALSE(ReadFile(file).has_value());
  // Writing does not create missing parent folders; CreateFolder has to come first.
  EXPECT_FALSE(WriteFile(Path("missing/folder/c.txt"), "x"));
}

TEST_F(TempDirTest, ListFilesGivesRegularFilesSortedAndSkipsFoldersAndLinks) {
  ASSERT_TRUE(CreateFolder(Path("sub")));
  // Written in reverse order, so the expected order can come only from sorting.
  ASSERT_TRUE(WriteFile(Path("b.png"), "b"));
  ASSERT_TRUE(WriteFile(Path("a.png"), "a"));
  // The link points to a regular file, so it would be listed if links were followed.
  fs::create_symlink("/etc/passwd", dir_ / "link.png");
  EXPECT_EQ(ListFiles(dir_.string()), (std::vector<std::string>{Path("a.png"), Path("b.png")}));
  EXPECT_TRUE(ListFiles(Path("missing")).empty());
}

TEST(Digest, Md5OfKnownTexts) {
  EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Random, ASeedRepeatsTheSequenceAndRangesHold) {
  // Two sources with the same seed are drawn from in turn. Their values agree only if each keeps
  // its own state.
  RandomSource a(42), b(42);
  for (int i = 0; i < 100; ++i) {
    const int v = a.Range(0, 7);
    EXPECT_EQ(v, b.Range(0, 7));
    EXPECT_GE(v, 0);
    // The upper bound is exclusive: Range(0, 7) gives 0 to 6.
    EXPECT_LT(v, 7);
  }
  EXPECT_EQ(a.Range(5, 5), 5);  // empty range
}

}  // namespace
}  // namespace engine::platform
