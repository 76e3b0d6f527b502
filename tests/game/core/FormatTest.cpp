/*
 * Pins down the text that Format makes from numbered placeholders and that ShortestNumberText
 * makes from a bare number. The tests go from the ordinary forms to malformed placeholders and
 * then to widths, indexes and values beyond the limits. Each compares a returned text directly, so
 * no set-up is needed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/core/Format.h"

namespace {

using core::Format;
using core::ShortestNumberText;

TEST(Format, TheFormsTheTextsUse) {
  EXPECT_EQ(Format("{0}_black_{1:D2}", "Card", 7), "Card_black_07");
  EXPECT_EQ(Format("{0:D2}:{1:D2}:{2:D2}", 1, 2, 3), "01:02:03");
  // The width is a minimum, so a longer number keeps all its digits. The minus sign is not counted
  // in it: -5 becomes -05.
  EXPECT_EQ(Format("{0:D2}", 123), "123");
  EXPECT_EQ(Format("{0:D2}", -5), "-05");
  EXPECT_EQ(Format("Quest:Completed:{0:00}", 3), "Quest:Completed:03");
  EXPECT_EQ(Format("{0:00}", 2.5), "02");  // rounded half to even
  EXPECT_EQ(Format("{1}/{0}", 10, 3), "3/10");
  EXPECT_EQ(Format("{0} {1} {2}", true, 1.5f, 0.1), "True 1.5 0.1");
  EXPECT_EQ(Format("{{literal}} {0}", 1), "{literal} 1");
}

TEST(Format, WholeNumbersInTheGeneralFormAreWrittenInPlainDigits) {
  EXPECT_EQ(ShortestNumberText(100.0), "100");
  // The float has to be written with a float's precision; the digits of its exact value as a
  // double would run on past 66.67.
  EXPECT_EQ(ShortestNumberText(66.67f), "66.67");
  EXPECT_EQ(ShortestNumberText(120000.0), "120000");
  EXPECT_EQ(ShortestNumberText(-250.0), "-250");
  EXPECT_EQ(ShortestNumberText(0.25), "0.25");
}

TEST(Format, BadPlaceholdersStayAsTheyAre) {
  EXPECT_EQ(Format("{0} {1}", "only"), "only {1}");
  EXPECT_EQ(Format("{x} {0", 1), "{x} {0");
}

// A width above 64 is dropped, not cut down to 64, so D65 gives a plain 1. The huge index is 2 to
// the 64th, which would wrap to 0 and wrongly pick the first argument.
TEST(Format, HostileTextsNeverCrashOrAskForHugeMemory) {
  const struct {
    const char* name;
    std::string text;
    std::string expected;
  } cases[] = {
      {"huge decimal width", Format("{0:D99999999999999}", 7), "7"},
      {"decimal width that wraps", Format("{0:D18446744073709551615}", 7), "7"},
      {"widest allowed", Format("{0:D64}", 1), std::string(63, '0') + "1"},
      {"one past the widest", Format("{0:D65}", 1), "1"},
      {"long zero pattern", Format("{0:" + std::string(100, '0') + "}", 1), "1"},
      {"index that wraps to zero", Format("{18446744073709551616}", "x"), "{18446744073709551616}"},
      {"double beyond int64", Format("{0:00}", 1e19), "10000000000000000000"},
      {"negative double beyond int64", Format("{0:00}", -1e300).substr(0, 3), "-10"},
      {"not a number", Format("{0:00}", std::nan("")), "NaN"},
      {"float infinity", Format("{0:00}", std::numeric_limits<float>::infinity()), "Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected) << c.name;
}

}  // namespace
