#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>

#include "script/script.h"

namespace lanternix {
namespace {

struct Case {
  const char* in;
  const char* want;
};

TEST(SSAOverridesToTags, BuildsFontTagThenStyles) {
  const Case cases[] = {
      {"\\fnArial\\fs20\\c&H0000FF&", "<FONT FACE=\"Arial\" SIZE=\"20\" COLOR=\"#FF0000\">"},
      {"\\c&H0000FF&\\fs20\\fnArial", "<FONT FACE=\"Arial\" SIZE=\"20\" COLOR=\"#FF0000\">"},
      {"\\b1\\i1", "<I><B>"},
      {"\\u1\\b0", "</B><U>"},
      {"\\c&HFF8000&\\i0", "<FONT COLOR=\"#0080FF\"></I>"},
      {"\\pos(10,10)", ""},
      {"\\fnTimes New Roman", "<FONT FACE=\"Times New Roman\">"},
      {"\\FNArial\\fnCourier", "<FONT FACE=\"Arial\">"},
      {"\\fscx120", "<FONT SIZE=\"cx120\">"},
      {"\\c&HFF", "<FONT COLOR=\"#FF\">"},
      {"\\c&H1&", "<FONT COLOR=\"#1&\">"},
  };
  for (const auto& c : cases) EXPECT_EQ(TScript::SSAOverridesToTags(c.in), c.want) << c.in;
}

TEST(SSATextToTags, ConvertsBreaksAndBlocks) {
  TScript s;
  const Case cases[] = {
      {"{\\i1}Hello\\Nworld{\\i0}", "<I>Hello<BR>world</I>"},
      {"a\\nb", "a<BR>b"},
      {"x\\hy\\H", "x\u00A0y\\H"},
      // A backslash before a backslash is a letter; the second one may still start a code.
      {"a\\\\Nb\\", "a\\<BR>b\\"},
      {"x{}y{\\i1}z", "x{}y{\\i1}z"},
      {"{\\pos(1,2)}Sign", "Sign"},
      {"{\\i1}a{unclosed", "<I>a{unclosed"},
      {"{\\fnA{b}x", "<FONT FACE=\"A{b\">x"},
      {"{\\fn{\\i1}}x", "<FONT FACE=\"x"},
      // Escaped braces are text, and open no block.
      {"a\\{b\\}c", "a{b}c"},
      {"\\{\\i1}x{\\i1}y", "{\\i1}x<I>y"},
      // Angle brackets are letters in SubStation text, never tags.
      {"a < b > c{\\i1}<i>", "a &lt; b &gt; c<I>&lt;i&gt;"},
  };
  for (const auto& c : cases) EXPECT_EQ(s.SSATextToTags(c.in), c.want) << c.in;
}

// The block loop as first written: replace the first brace block and look
// again from the start of the text. Slow, but plainly right.
std::string BlocksRescanned(std::string text) {
  for (;;) {
    const size_t open = text.find('{');
    const size_t close = open == std::string::npos ? open : text.find('}', open + 1);
    if (close == std::string::npos || close == open + 1) return text;
    text.replace(open, close - open + 1, TScript::SSAOverridesToTags(text.substr(open + 1, close - open - 1)));
  }
}

// Face names holding "{" make the tags open the next block; colour values
// built from a block without "&" can carry backslashes, and with them codes,
// into it. Every such chain gives what rescanning from the start gives.
TEST(SSATextToTags, BlocksOpenedByTagsReadAsWhenRescanned) {
  // Nothing here makes a backslash-n: line breaks are not what is tested.
  const char* const pieces[] = {"{", "}", "\\fn", "\\fs", "\\c&H", "\\i1", "\\b0", "&", "a", "\\", "{}"};
  std::mt19937 random(7);
  TScript s;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int count = static_cast<int>(random() % 24);
    for (int k = 0; k < count; ++k) {
      const std::string piece = pieces[random() % std::size(pieces)];
      // An escaped brace is text, which rescanning does not know.
      if (!text.empty() && text.back() == '\\' && (piece[0] == '{' || piece[0] == '}')) continue;
      text += piece;
    }
    ASSERT_EQ(s.SSATextToTags(text), BlocksRescanned(text)) << text;
  }
  for (const char* text : {"{\\fn{}{\\fn{}{\\fn{}x", "{\\c&Hab\\fnX}{\\fn{\\c&H12\\i1}}y{\\i0}"})
    EXPECT_EQ(s.SSATextToTags(text), BlocksRescanned(text)) << text;
}

TEST(TagsToSSAText, WritesOverridesAndDropsOtherTags) {
  TScript s;
  EXPECT_EQ(s.TagsToSSAText("<i>Hi</i><BR><font color=red>there</font>"), "{\\i1}Hi{\\i0}\\Nthere");
  EXPECT_EQ(s.TagsToSSAText(" <B>x</b><br> "), "{\\b1}x{\\b0}\\N");
  EXPECT_EQ(s.TagsToSSAText("a &lt; b &gt; <u>c</u><s>d</s><sup>e</sup>"), "a < b > {\\u1}c{\\u0}{\\s1}d{\\s0}e");
}

// Braces in a text would open override blocks; a block a SubRip author wrote as one stays one.
TEST(TagsToSSAText, EscapesBracesOfTheText) {
  TScript s;
  const Case cases[] = {
      {"a {b} c", "a \\{b\\} c"},
      {"{\\an8}Top", "{\\an8}Top"},
      {"x{\\i1 no end", "x\\{\\i1 no end"},
      {"}{", "\\}\\{"},
      {"<i>{a}</i>", "{\\i1}\\{a\\}{\\i0}"},
  };
  for (const auto& c : cases) EXPECT_EQ(s.TagsToSSAText(c.in), c.want) << c.in;
  // What is written reads back as the text it came from.
  for (const char* text : {"a {b} c", "}{", "x{\\i1 no end"}) EXPECT_EQ(s.SSATextToTags(s.TagsToSSAText(text)), text);
}

TEST(ExtractBetween, FindsTextBetweenMarkers) {
  EXPECT_EQ(TScript::ExtractBetween("[", "]", "G:[3]", 1), "3");
  EXPECT_EQ(TScript::ExtractBetween("[", "]", "G:[3", 1), "");
  EXPECT_EQ(TScript::ExtractBetween(",", ",", "a,b,c", 1), "b");
  EXPECT_EQ(TScript::ExtractBetween("[", "]", "[a] [b]", 2), "b");
}

TEST(GetTagAttribute, ReadsQuotedAndBareValues) {
  const struct {
    const char* tag;
    const char* attr;
    const char* want;
  } cases[] = {
      {"<SYNC Start=1000", "Start", "1000"},
      {"<SYNC start=1000>", "START", "1000"},
      {"<time begin='0:00:01.5'", "begin", "0:00:01.5"},
      {"<time begin=\"0:00:01.5\"", "begin", "0:00:01.5"},
      {"<P Class='EN CC'", "Class", "EN CC"},
      {"<P Class=", "Class", ""},
      {"<P Class=''KRCC", "Class", ""},
      {"<P Class='KRCC", "Class", "KRCC"},
      {"<P Class=a/b", "Class", "a"},
      {"<P>", "Class", ""},
      // The name must be followed by "=": a longer name holding it is another attribute.
      {"<P ClassName=x class=y", "Class", "y"},
      {"<P Classy Class=z", "Class", "z"},
  };
  for (const auto& c : cases) EXPECT_EQ(TScript::GetTagAttribute(c.tag, c.attr), c.want) << c.tag;
}

TEST(FindTag, ContentRunsToTheNextTagOfTheName) {
  const std::string text = "<SAMI><sync Start=1>A</sync><SYNC Start=2>B";
  THTMLTagInfo info;
  TScript::FindTag(text, "SYNC", 1, info);
  EXPECT_EQ(info.TagStart, 7);
  EXPECT_EQ(info.TagEnd, 20);
  EXPECT_EQ(info.ContentStart, 21);
  EXPECT_EQ(text.substr(info.ContentStart - 1, info.ContentEnd - info.ContentStart), "A</sync>");
  EXPECT_EQ(info.TagName, "sync");
  TScript::FindTag(text, "SYNC", info.ContentEnd, info);
  EXPECT_EQ(text.substr(info.ContentStart - 1), "B");
  EXPECT_EQ(info.ContentEnd, static_cast<int32_t>(text.size()) + 1);
  TScript::FindTag(text, "SYNC", info.ContentEnd, info);
  EXPECT_EQ(info.TagStart, 0);
  TScript::FindTag("<PRE>x", "P", 1, info);
  EXPECT_EQ(info.TagStart, 1);  // a longer name that begins with it matches
}

}  // namespace
}  // namespace lanternix
