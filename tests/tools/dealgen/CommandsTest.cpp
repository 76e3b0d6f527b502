/*
 * Runs the solve, bench and generate commands in process, with string streams in place of the
 * terminal, and checks the returned status, the text on out and the messages on err. The status
 * tells the causes apart: 2 for refused arguments, 1 for a run that fails on its data or output
 * folder, 0 for success. The generate test also works on real folders under the system's temp
 * directory, cleared before and after.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/solver/TestDeals.h"
#include "tools/dealgen/Commands.h"

namespace dealgen {
namespace {

TEST(SolveCommand, PrintsOneLinePerDealWithVerdictTimeAndMoves) {
  // The blank line between the first two deals must not count as a deal, and the last line has 2
  // cards instead of 52.
  std::istringstream in(solver::testing::StairsDeal().ToString() + "\n\n" +
                        solver::testing::DeadDeal().ToString() + "\nAS 2S\n");
  std::ostringstream out, err;
  const int status = RunSolve({"--draw", "3", "-"}, in, out, err);
  EXPECT_EQ(status, 1) << "a malformed deal makes the run fail";
  std::istringstream lines(out.str());
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  // regex_match has to cover the whole line, so a solvable deal needs at least one move after its
  // time, and an unsolvable one must have nothing there.
  EXPECT_TRUE(std::regex_match(line, std::regex(R"(solvable [0-9]+\.[0-9]{3}( \S+)+)"))) << line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_TRUE(std::regex_match(line, std::regex(R"(unsolvable [0-9]+\.[0-9]{3})"))) << line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "unknown 0.000");
  EXPECT_FALSE(std::getline(lines, line));
  EXPECT_NE(err.str().find("expected 52 cards"), std::string::npos);
}

TEST(SolveCommand, RefusesBadArguments) {
  std::istringstream in;
  std::ostringstream out, err;
  // A draw count of 2, no input named, and --draw without its value: each must give 2, not the 1
  // of a malformed deal.
  EXPECT_EQ(RunSolve({"--draw", "2", "x"}, in, out, err), 2);
  EXPECT_EQ(RunSolve({"--draw", "1"}, in, out, err), 2);
  EXPECT_EQ(RunSolve({"--draw"}, in, out, err), 2);
}

TEST(BenchCommand, EndsWithTheSummaryLineScriptsRead) {
  std::ostringstream out, err;
  ASSERT_EQ(RunBench({"--deals", "4", "--draw", "1", "--seed", "3", "--budget-ms", "50"}, out, err), 0);
  std::string text = out.str();
  text.pop_back();  // the final newline
  // With the final newline gone, rfind stops at the break before the last line. For a single line
  // it returns npos, and npos + 1 wraps to 0, which takes the whole text.
  const std::string last = text.substr(text.rfind('\n') + 1);
  EXPECT_TRUE(std::regex_match(
      last, std::regex(R"(solved=\d+ unsolvable=\d+ unknown=\d+ median_ms=[0-9.]+ )"
                       R"(p90_ms=[0-9.]+ p99_ms=[0-9.]+ deals_per_s=[0-9.]+ peak_mb=[0-9.]+)")))
      << last;
  std::smatch counts;
  ASSERT_TRUE(std::regex_search(last, counts, std::regex(R"(solved=(\d+) unsolvable=(\d+) unknown=(\d+))")));
  EXPECT_EQ(std::stoi(counts[1]) + std::stoi(counts[2]) + std::stoi(counts[3]), 4);
}

TEST(GenerateCommand, ChecksItsOutputFolderBeforeTheLongRun) {
  // The process id keeps test runs at the same time out of each other's folders.
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("dealgen-out-test-" + std::to_string(getpid()));
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base);
  {  // a plain file where the folder should be: refused at once, nothing rated
    std::ofstream(base / "blocked") << "x";
    std::ostringstream out, err;
    const auto start = std::chrono::steady_clock::now();
    // No folder can be made below a plain file. With 100000 candidates asked for, a check made too
    // late would show as a long wait or as "rated" in err.
    EXPECT_EQ(
        RunGenerate({"--candidates", "100000", "--out", (base / "blocked" / "levels").string()}, out, err),
        1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "failed before rating";
    EXPECT_NE(err.str().find("output folder"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("rated"), std::string::npos) << err.str();
  }
  // A missing folder is made before rating (this small run then has too few layouts
  // for the tables, which is reported as usual).
  std::ostringstream out, err;
  const std::filesystem::path fresh = base / "new" / "Levels";
  EXPECT_EQ(RunGenerate({"--candidates", "40", "--graded", "40", "--nodes", "300", "--out", fresh.string()},
                        out, err),
            1);
  EXPECT_NE(err.str().find("rate more candidates"), std::string::npos) << err.str();
  EXPECT_TRUE(std::filesystem::is_directory(fresh));
  EXPECT_TRUE(std::filesystem::is_empty(fresh)) << "the write test leaves nothing behind";
  std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace dealgen
