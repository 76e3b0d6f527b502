/*
 * Pins the exact text produced by Format and ShortestNumberText: numbered placeholders, zero
 * padding, plain number text, and malformed placeholders left in place.
 */
#include <gtest/gtest.h>

#include "game/core/Format.h"

namespace {

using core::Format;
using core::ShortestNumberText;

TEST(Format, TheFormsTheTextsUse) {
  EXPECT_EQ(Format("{0}_black_{1:D2}", "Card", 7), "Card_black_07");
  EXPECT_EQ(Format("{0:D2}:{1:D2}:{2:D2}", 1, 2, 3), "01:02:03");
  EXPECT_EQ(Format("{0:D2}", 123), "123");
  // The minus sign does not count towards the two digits.
  EXPECT_EQ(Format("{0:D2}", -5), "-05");
  EXPECT_EQ(Format("Quest:Completed:{0:00}", 3), "Quest:Completed:03");
  EXPECT_EQ(Format("{0:00}", 2.5), "02");  // rounded half to even
  EXPECT_EQ(Format("{1}/{0}", 10, 3), "3/10");
  EXPECT_EQ(Format("{0} {1} {2}", true, 1.5f, 0.1), "True 1.5 0.1");
  EXPECT_EQ(Format("{{literal}} {0}", 1), "{literal} 1");
}

TEST(Format, WholeNumbersInTheGeneralFormAreWrittenInPlainDigits) {
  EXPECT_EQ(ShortestNumberText(100.0), "100");
  // The value has to be shortened as a float. Widened to double first, it would show extra digits,
  // since 66.67 has no exact binary form.
  EXPECT_EQ(ShortestNumberText(66.67f), "66.67");
  EXPECT_EQ(ShortestNumberText(120000.0), "120000");
  EXPECT_EQ(ShortestNumberText(-250.0), "-250");
  EXPECT_EQ(ShortestNumberText(0.25), "0.25");
}

TEST(Format, BadPlaceholdersStayAsTheyAre) {
  EXPECT_EQ(Format("{0} {1}", "only"), "only {1}");
  EXPECT_EQ(Format("{x} {0", 1), "{x} {0");
}

}  // namespace
