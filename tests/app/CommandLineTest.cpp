/*
 * Feeds argument lists to ParseCommandLine and checks the ParseResult that comes back, either the
 * options read or the exact error text. The lists start with the first option, without a program
 * name, and no game is started. Accepted and refused values sit close to the limits on both sides,
 * so a change to a limit or to the wording of a message shows up here.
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
  // -1 stands for no frame limit given. It cannot be mistaken for a typed value, because --frames
  // refuses 0 and negative numbers.
  EXPECT_EQ(r.options.frames, -1);
  EXPECT_EQ(r.options.width, 720);
  EXPECT_EQ(r.options.height, 1280);
  // Tells the default 720x1280 apart from the same size typed by the user.
  EXPECT_FALSE(r.options.sizeGiven);
  EXPECT_TRUE(r.options.dataDir.empty());
}

TEST(CommandLineTest, ReadsEveryOptionInBothSpellings) {
  // Both lists must give the same options, so one set of checks serves them: a value may follow as
  // the next argument or after an equals sign, the size takes a small or a capital X, and -v
  // equals --verbose.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--headless", "--frames", "300", "--data-dir", "/tmp/d", "--screenshot",
                                 "s.png", "--size", "1280x720", "--print-first-frame-time", "--assets", "/a",
                                 "-v"},
        std::vector<std::string>{"--headless", "--frames=300", "--data-dir=/tmp/d", "--screenshot=s.png",
                                 "--size=1280X720", "--print-first-frame-time", "--assets=/a",
                                 "--verbose"}}) {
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
    EXPECT_EQ(r.options.assetsDir, "/a");
    EXPECT_TRUE(r.options.verbose);
  }
  // Both spellings may be mixed in one call. The seed is 2^64 - 1, the largest unsigned 64-bit
  // value, which a parser going through a signed type would lose.
  ParseResult replay =
      ParseCommandLine({"--replay", "r.replay", "--record=out.replay", "--now", "2027-02-28 23:59:59",
                        "--seed", "18446744073709551615", "--dump-store", "store.txt"});
  ASSERT_TRUE(replay.ok()) << replay.error;
  EXPECT_EQ(replay.options.replay, "r.replay");
  EXPECT_EQ(replay.options.record, "out.replay");
  EXPECT_EQ(replay.options.now, "2027-02-28 23:59:59");
  EXPECT_EQ(replay.options.seed, 18446744073709551615ull);
  EXPECT_EQ(replay.options.dumpStore, "store.txt");
  // The seed is optional rather than defaulted, so a run without one can be told from a run given
  // any number, 0 included.
  EXPECT_FALSE(ParseCommandLine({"--headless"}).options.seed.has_value());
  EXPECT_TRUE(ParseCommandLine({"--version"}).options.version);
  EXPECT_TRUE(ParseCommandLine({"--demo"}).options.demo);
  // 8192 x 4096 is 33,554,432 pixels, exactly 32 x 1024 x 1024, so the "32 million" of the error
  // message is counted in binary and this size is still inside it.
  EXPECT_TRUE(ParseCommandLine({"--size", "8192x4096"}).ok());  // the largest canvas
  EXPECT_TRUE(ParseCommandLine({"--help"}).options.help);
  EXPECT_TRUE(ParseCommandLine({"-h"}).options.help);
}

TEST(CommandLineTest, RefusesWhatItDoesNotUnderstand) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // Errors are compared whole, so rewording a message means changing its row. Some rows isolate
  // one rule: 8192x8192 has allowed sides but 67,108,864 pixels, 8193x16 has a small area but one
  // side a pixel too long, and 0x100 is refused rather than taken as a hexadecimal number. 2027 is
  // not a leap year, so its February 29 fails though the format is right, and hours end at 23.
  for (const Case& c : std::vector<Case>{
           {{"--fullscreen"}, "unknown option '--fullscreen'"},
           {{"--headless", "extra"}, "unknown option 'extra'"},
           {{"--frames"}, "option --frames needs a value"},
           {{"--frames", "0"}, "--frames needs a whole number above 0, not '0'"},
           {{"--frames", "12abc"}, "--frames needs a whole number above 0, not '12abc'"},
           {{"--frames", "-5"}, "--frames needs a whole number above 0, not '-5'"},
           {{"--size", "720"},
            "--size needs WIDTHxHEIGHT in pixels (16 to 8192 each, at most 32 million in all), not '720'"},
           {{"--size", "0x100"},
            "--size needs WIDTHxHEIGHT in pixels (16 to 8192 each, at most 32 million in all), not '0x100'"},
           {{"--size=99999x100"},
            "--size needs WIDTHxHEIGHT in pixels (16 to 8192 each, at most 32 million in all), not "
            "'99999x100'"},
           {{"--size", "16384x16384"},
            "--size needs WIDTHxHEIGHT in pixels (16 to 8192 each, at most 32 million in all), not "
            "'16384x16384'"},
           {{"--size", "8192x8192"},
            "--size needs WIDTHxHEIGHT in pixels (16 to 8192 each, at most 32 million in all), not "
            "'8192x8192'"},
           {{"--size", "8193x16"},
            "--size needs WIDTHxHEIGHT in pixels (16 to 8192 each, at most 32 million in all), not "
            "'8193x16'"},
           {{"--data-dir="}, "--data-dir needs a folder"},
           {{"--assets"}, "option --assets needs a value"},
           {{"--verbose=yes"}, "option --verbose takes no value"},
           {{"--headless=yes"}, "option --headless takes no value"},
           {{"--replay="}, "--replay needs a file name"},
           {{"--now", "2027-02-29 10:00:00"},
            "--now needs \"YYYY-MM-DD HH:MM:SS\", not '2027-02-29 10:00:00'"},
           {{"--now", "2027-01-04T10:00:00"},
            "--now needs \"YYYY-MM-DD HH:MM:SS\", not '2027-01-04T10:00:00'"},
           {{"--now", "2027-01-04 24:00:00"},
            "--now needs \"YYYY-MM-DD HH:MM:SS\", not '2027-01-04 24:00:00'"},
           {{"--seed", "-1"}, "--seed needs a whole number, not '-1'"},
           {{"--seed", "7x"}, "--seed needs a whole number, not '7x'"},
       }) {
    ParseResult r = ParseCommandLine(c.args);
    EXPECT_EQ(r.error, c.error) << c.args.front();
  }
}

TEST(CommandLineTest, UsageNamesEveryOption) {
  std::string usage = UsageText("solitaire");
  // The flags are searched together with their value placeholders, so renaming DIR or FILE in the
  // usage text fails too. A new option is covered once it is added to this list.
  for (const char* flag :
       {"--data-dir DIR", "--headless", "--frames N", "--screenshot FILE", "--size WxH", "--help",
        "--record FILE", "--replay FILE", "--now", "--seed N", "--dump-store FILE", "--assets DIR", "--verbose",
        "--version"}) {
    EXPECT_NE(usage.find(flag), std::string::npos) << flag;
  }
}

}  // namespace
}  // namespace app
