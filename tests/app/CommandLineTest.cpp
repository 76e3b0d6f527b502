/*
 * Checks how ParseCommandLine turns an argument list into options or an exact error text, and that
 * UsageText mentions the main flags. The lists hold no program name, and parsing happens
 * in-process, so no window or data folder is involved.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace app {
namespace {

TEST(CommandLineTest, DefaultsWithoutArguments) {
  ParseResult r = ParseCommandLine(std::vector<std::string>{});
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r.options.headless);
  // -1 stands for no frame limit given; it cannot clash with a real value, as --frames refuses
  // anything below 1.
  EXPECT_EQ(r.options.frames, -1);
  EXPECT_EQ(r.options.width, 720);
  EXPECT_EQ(r.options.height, 1280);
  // Tells the default 720x1280 apart from the same size asked for explicitly.
  EXPECT_FALSE(r.options.sizeGiven);
  EXPECT_TRUE(r.options.dataDir.empty());
}

TEST(CommandLineTest, ReadsEveryOptionInBothSpellings) {
  // Both lists must give identical options: values as separate arguments, then joined with '='.
  // The second also uses a capital X in the size, so the separator is accepted in either case.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--headless", "--frames", "300", "--data-dir", "/tmp/d", "--screenshot",
                                 "s.png", "--size", "1280x720", "--print-first-frame-time"},
        std::vector<std::string>{"--headless", "--frames=300", "--data-dir=/tmp/d", "--screenshot=s.png",
                                 "--size=1280X720", "--print-first-frame-time"}}) {
    ParseResult r = ParseCommandLine(args);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 300);
    EXPECT_EQ(r.options.dataDir, "/tmp/d");
    EXPECT_EQ(r.options.screenshot, "s.png");
    EXPECT_EQ(r.options.width, 1280);
    EXPECT_EQ(r.options.height, 720);
    EXPECT_TRUE(r.options.sizeGiven);
    EXPECT_TRUE(r.options.printFirstFrameTime);
  }
  EXPECT_TRUE(ParseCommandLine({"--demo"}).options.demo);
  EXPECT_TRUE(ParseCommandLine({"--help"}).options.help);
  EXPECT_TRUE(ParseCommandLine({"-h"}).options.help);
}

TEST(CommandLineTest, RefusesWhatItDoesNotUnderstand) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // Messages are compared whole, so a change of wording has to be made here too. "0x100" has the
  // right form but its width 0 is below 16; "12abc" shows that a leading number is not enough. An
  // empty value after '=' is refused, as is a value given to a plain switch.
  for (const Case& c : std::vector<Case>{
           {{"--fullscreen"}, "unknown option '--fullscreen'"},
           {{"--headless", "extra"}, "unknown option 'extra'"},
           {{"--frames"}, "option --frames needs a value"},
           {{"--frames", "0"}, "--frames needs a whole number above 0, not '0'"},
           {{"--frames", "12abc"}, "--frames needs a whole number above 0, not '12abc'"},
           {{"--frames", "-5"}, "--frames needs a whole number above 0, not '-5'"},
           {{"--size", "720"}, "--size needs WIDTHxHEIGHT in pixels (16 to 16384 each), not '720'"},
           {{"--size", "0x100"}, "--size needs WIDTHxHEIGHT in pixels (16 to 16384 each), not '0x100'"},
           {{"--size=99999x100"}, "--size needs WIDTHxHEIGHT in pixels (16 to 16384 each), not '99999x100'"},
           {{"--data-dir="}, "--data-dir needs a folder"},
           {{"--headless=yes"}, "option --headless takes no value"},
       }) {
    ParseResult r = ParseCommandLine(c.args);
    // The first argument labels a failing case, so a case must have at least one.
    EXPECT_EQ(r.error, c.error) << c.args.front();
  }
}

TEST(CommandLineTest, UsageNamesEveryOption) {
  std::string usage = UsageText("solitaire");
  for (const char* flag :
       {"--data-dir DIR", "--headless", "--frames N", "--screenshot FILE", "--size WxH", "--help"}) {
    EXPECT_NE(usage.find(flag), std::string::npos) << flag;
  }
}

}  // namespace
}  // namespace app
