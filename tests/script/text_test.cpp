#include <gtest/gtest.h>

#include "script/script.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

TEST(Text, TrimRemovesControlsAndBlanksOnly) {
  EXPECT_EQ(Trim("\t \x01 a b \r\n"), "a b");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");  // 8-bit letters are text
}

TEST(Text, PositionsCountFromOne) {
  EXPECT_EQ(PosFrom("ab", "aab", 1), 2);
  EXPECT_EQ(PosFrom("ab", "aab", 3), 0);
  EXPECT_EQ(PosFrom("a", "aab", -5), 1);
  EXPECT_EQ(PosFrom("a", "aab", 99), 0);
  EXPECT_EQ(PosFromCI("<SYNC", "x<sync", 1), 2);
  EXPECT_EQ(Copy("hello", 2, 3), "ell");
  EXPECT_EQ(Copy("hello", 4, 99), "lo");
  EXPECT_EQ(Copy("hello", 9, 1), "");
}

TEST(Text, IntegersAreDecimalWithinInt32) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"12", true, 12},        {"  -7", true, -7},      {"+3", true, 3},
      {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0}, {"12a", false, 0},     {"", false, 0},
      {"1 ", false, 0},        {"-", false, 0},         {"0x10", false, 0},
  };
  for (const auto& c : cases) {
    int32_t v = 0;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  EXPECT_TRUE(test::Raises<EConvertError>([] { StrToInt("12a"); }, "'12a' is not a valid integer value"));
}

TEST(Text, SplitLinesAtEveryLineEnd) {
  EXPECT_EQ(SplitLines("a\r\nb\rc\nd"), (TStringList{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\r\n\r\n"), (TStringList{"a", ""}));
  EXPECT_EQ(SplitLines("\n\n"), (TStringList{"", ""}));
  EXPECT_EQ(SplitLines(""), TStringList{});
  EXPECT_EQ(SplitLines(std::string("a\0b", 3)), TStringList{std::string("a\0b", 3)});
}

TEST(Text, StripTagsDropsEveryRunFromLessToGreater) {
  EXPECT_EQ(StripTags("a > b <c"), "a > b ");
  EXPECT_EQ(StripTags("<i>Hi</i> there<"), "Hi there");
  EXPECT_EQ(MakePlainText("<i>Hi</i><br>there"), "Hi\r\nthere");
}

TEST(Text, CodePointCountSkipsContinuationBytes) {
  EXPECT_EQ(CodePointCount(""), 0u);
  EXPECT_EQ(CodePointCount("abc"), 3u);
  EXPECT_EQ(CodePointCount("Ещё €, 日本, 🎬"), 12u);
}

TEST(Text, ColorToHexSwapsToRedGreenBlue) {
  EXPECT_EQ(ColorToHex(0x00FFFF), "FFFF00");
  EXPECT_EQ(ColorToHex(0xFF0000), "0000FF");
  EXPECT_EQ(ColorToHex(0x123456), "563412");
  EXPECT_EQ(ColorToHex(0), "000000");
}

TEST(Text, ReplaceAllIgnoringCase) {
  EXPECT_EQ(ReplaceAllCI("a&NBSP;b&nbsp;", "&nbsp;", ""), "ab");
  EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
}

}  // namespace
}  // namespace lanternix
