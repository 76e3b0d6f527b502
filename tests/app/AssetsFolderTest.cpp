/*
 * Builds a throwaway installation in the temp directory and checks which folder
 * ResolveAssetsFolder picks as the earlier sources are left empty one by one, and that HoldsAssets
 * accepts the installed folder but not bin.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/AssetsFolder.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// A fake installation: <root>/bin/solitaire beside <root>/share/solitaire/Prefabs.
class AssetsFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / "solitaire-assets-test";
    fs::remove_all(root);
    fs::create_directories(root / "bin");
    fs::create_directories(root / "share" / "solitaire" / "Prefabs");
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_F(AssetsFolderTest, LooksInOrderFlagEnvironmentInstallationSourceTree) {
  const std::string bin = (root / "bin").string();
  const std::string installed = (root / "share" / "solitaire").string();
  struct Case {
    AssetsSources sources;
    std::string chosen;
  };
  // Nothing here creates /flag, /env or /src, so those rows expect the given path back as it
  // stands. The installed folder differs: bin leads to share/solitaire, which SetUp made, while
  // other/bin has none beside it and falls through to /src.
  for (const Case& c : {
           Case{{"/flag", "/env", bin, "/src"}, "/flag"},
           Case{{"", "/env", bin, "/src"}, "/env"},
           Case{{"", "", bin, "/src"}, installed},
           Case{{"", "", (root / "other" / "bin").string(), "/src"}, "/src"},  // nothing installed there
           Case{{"", "", "", "/src"}, "/src"},
       }) {
    EXPECT_EQ(ResolveAssetsFolder(c.sources), c.chosen) << c.sources.executableDir;
  }
  EXPECT_TRUE(HoldsAssets(installed));
  EXPECT_FALSE(HoldsAssets(bin));
}

}  // namespace
}  // namespace app
