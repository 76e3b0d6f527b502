/*
 * Checks that a log line reaches both an observer and an attached file, bare in the first and with
 * a level tag such as [W] in the second.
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
  // Lines left by an earlier run could otherwise satisfy the searches below.
  std::filesystem::remove(path);
  ASSERT_TRUE(engine::log::AttachFile(path.string()));
  engine::log::Warning("first line");
  engine::log::Error("second line");
  engine::log::DetachFile();
  // The observer refers to the local `seen`, so it must be removed before the test returns.
  engine::log::SetObserver(nullptr);

  EXPECT_EQ(seen, (std::vector<std::string>{"first line", "second line"}));
  std::ifstream in(path);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(all.find("[W] first line"), std::string::npos);
  EXPECT_NE(all.find("[E] second line"), std::string::npos);
  std::filesystem::remove(path);
}

}  // namespace
