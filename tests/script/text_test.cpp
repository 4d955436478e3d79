/*
 * Pins down the script library's string helpers with small literal inputs and exact results. Two
 * ways of counting meet here: PosFrom, PosFromCI and Copy count from 1, with 0 for no match, while
 * FindCI counts from 0 and gives npos. Where a helper has many edge forms, a table feeds one loop,
 * and a failure prints the case's input. The tests share no state, so their order is free.
 */
#include <gtest/gtest.h>

#include "script/script.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

// The blank between the letters stays, as trimming works on the two ends alone. Where char is
// signed, 0xA0 is negative, so a plain signed comparison with the blank would cut it.
TEST(Text, TrimRemovesControlsAndBlanksOnly) {
  EXPECT_EQ(Trim("\t \x01 a b \r\n"), "a b");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");  // 8-bit letters are text
}

TEST(Text, PositionsCountFromOne) {
  EXPECT_EQ(PosFrom("ab", "aab", 1), 2);
  // From position 3 just the last "b" is left, so the match at 2 no longer counts.
  EXPECT_EQ(PosFrom("ab", "aab", 3), 0);
  // A start below 1 acts as 1; one past the end finds nothing.
  EXPECT_EQ(PosFrom("a", "aab", -5), 1);
  EXPECT_EQ(PosFrom("a", "aab", 99), 0);
  EXPECT_EQ(PosFromCI("<SYNC", "x<sync", 1), 2);
  EXPECT_EQ(Copy("hello", 2, 3), "ell");
  // A count that runs past the end is cut to what is there.
  EXPECT_EQ(Copy("hello", 4, 99), "lo");
  EXPECT_EQ(Copy("hello", 9, 1), "");
}

// The case-blind search against the plain definition: lowered text, lowered pattern.
TEST(Text, FindCIFindsWhatLoweredTextsFind) {
  struct Case {
    const char* text;
    const char* pattern;
    size_t from;
  };
  // "<<<S" has false starts before the match at 2, and "ab<" ends on the pattern's first byte with
  // no room for the second.
  const Case cases[] = {
      {"x<sync<SYNC", "<SYNC", 0}, {"x<sync<SYNC", "<sync", 2}, {"<<<S", "<s", 0}, {"ab<", "<s", 0},
      {"Dialogue: x", "DIALOGUE:", 0}, {"dddialoguE:", "dialogue:", 0}, {"aAa", "aa", 1}, {"aAa", "aa", 2},
      {"abc", "abcd", 0}, {"abc", "", 3}, {"abc", "", 4}, {"[V4+ Styles]", "[v4+ styles]", 0}, {"a[b[", "[", 2},
  };
  for (const Case& c : cases) {
    const std::string text = LowerCase(c.text);
    // An empty pattern matches at the end but not beyond it: in "abc" a start of 3 gives 3, a
    // start of 4 gives npos.
    const size_t want = c.from > text.size() ? std::string::npos : text.find(LowerCase(c.pattern), c.from);
    EXPECT_EQ(FindCI(c.text, c.pattern, c.from), want) << c.text << " / " << c.pattern << " from " << c.from;
  }
}

TEST(Text, ReplacesInPlaceAndTrimsInPlace) {
  std::string text = "a<br>b<BR><Br>";
  ReplaceAllCIInPlace(text, "<BR>", "<Bx>");
  EXPECT_EQ(text, "a<Bx>b<Bx><Bx>");
  ReplaceAllCIInPlace(text, "<bx>", "##");  // of another length: a new text
  EXPECT_EQ(text, "a##b####");
  // The first pair fixes the list's element type, which lets the others be bare braces.
  for (const auto& [before, after] : {std::pair{" \r\n a b \t", "a b"}, {"   ", ""}, {"", ""}, {"x", "x"}}) {
    std::string trimmed = before;
    TrimInPlace(trimmed);
    EXPECT_EQ(trimmed, after) << before;
  }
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
    // After a refusal the value is left unchecked, so these cases promise nothing about it.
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
  // The length is given because a plain literal would end at the NUL.
  EXPECT_EQ(SplitLines(std::string("a\0b", 3)), TStringList{std::string("a\0b", 3)});
}

TEST(Text, SplitLineViewsPointIntoTheText) {
  const std::string text = "a\r\nb\rc\nd";
  const std::vector<std::string_view> lines = SplitLineViews(text);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "b");
  // "a\r\n" takes three bytes, so the second line begins at offset 3. The views hold no text of
  // their own: the string must outlive them.
  EXPECT_EQ(lines[1].data(), text.data() + 3);
  // A file of lone carriage returns: every line found, the last one too.
  EXPECT_EQ(SplitLines("a\rb\r\rc"), (TStringList{"a", "b", "", "c"}));
  // The middle "\r\n" counts once, which makes three line ends and three empty lines.
  EXPECT_EQ(SplitLines("\r\r\n\n"), (TStringList{"", "", ""}));
}

// A "<" is a tag only where a known tag follows it; elsewhere it is a
// letter, and the words after it stay.
TEST(Text, StripTagsDropsTagsAndKeepsLoneLessThans) {
  // In "<a<b>c>" the first "<" opens no known tag and stays; the "<b>" inside goes, leaving
  // "<ac>".
  const struct {
    const char* text;
    const char* want;
  } kCases[] = {
      {"x > y < z", "x > y < z"},
      {"<i>Hi</i> there<", "Hi there<"},
      {"a<b", "a<b"},
      {"I <3 you", "I <3 you"},
      {"<Fred> hi", "<Fred> hi"},
      {"<a<b>c>", "<ac>"},
      {"<>x<y", "<>x<y"},
      {"<font color=\"#FF0000\">red</font>", "red"},
      {"<c.yellow.bg>warn</c> <v Bob>hi</v>", "warn hi"},
      {"a <00:00:01.500>b", "a b"},
      {"<!-- note -->text", "text"},
      {"<bx>not a tag</bx>", "<bx>not a tag</bx>"},
      {"<I>upper</I>", "upper"},
  };
  for (const auto& c : kCases) EXPECT_EQ(StripTags(c.text), c.want) << c.text;
  const std::string words(40, 'w');  // longer than one step of the byte search
  EXPECT_EQ(StripTags(words + "<i>" + words + "</i>"), words + words);
  EXPECT_EQ(MakePlainText("<i>Hi</i><br>there"), "Hi\r\nthere");
}

TEST(Text, CodePointCountSkipsContinuationBytes) {
  EXPECT_EQ(CodePointCount(""), 0u);
  EXPECT_EQ(CodePointCount("abc"), 3u);
  // The 24 bytes hold 12 code points, blanks and commas included.
  EXPECT_EQ(CodePointCount("Ещё €, 日本, 🎬"), 12u);
}

TEST(Text, ColorToHexSwapsToRedGreenBlue) {
  EXPECT_EQ(ColorToHex(0x00FFFF), "FFFF00");
  EXPECT_EQ(ColorToHex(0xFF0000), "0000FF");
  // The lowest byte is printed first: 0x123456 gives 56, 34, 12.
  EXPECT_EQ(ColorToHex(0x123456), "563412");
  EXPECT_EQ(ColorToHex(0), "000000");
}

TEST(Text, ReplaceAllIgnoringCase) {
  EXPECT_EQ(ReplaceAllCI("a&NBSP;b&nbsp;", "&nbsp;", ""), "ab");
  // The search goes on behind each match, so "aaa" holds one "aa" and a left-over "a".
  EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
}

}  // namespace
}  // namespace lanternix
