#include "script/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/byte_scan.h"
#include "script/text.h"

namespace lanternix {
namespace {

std::vector<std::string> Copied(const TTextLines& lines) { return {lines.begin(), lines.end()}; }

// The lines as a walk gives them; each index is the line's place in the list.
std::vector<std::string> Walked(const TTextLines& lines) {
  std::vector<std::string> walked;
  TTextLines::TWalk walk = lines.Walk();
  for (std::string_view line; walk.Next(line);) {
    EXPECT_EQ(walk.Index(), walked.size());
    walked.emplace_back(line);
  }
  return walked;
}

bool BytewiseAllCrLf(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
  }
  return true;
}

// The lines a byte at a time: what the searches of many bytes a step must give.
std::vector<std::string> BytewiseLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') {
      line += text[i];
      continue;
    }
    lines.push_back(line);
    line.clear();
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

TEST(TextLines, SplitsAsSplitLinesDoes) {
  for (const char* text : {"a\r\nb\rc\nd", "a\r\n\r\n", "\n\n", "", "x", "a\r\nb", "a\r\nb\r\n", "\r\n"}) {
    const TTextLines lines = TTextLines::Split(text);
    EXPECT_EQ(Copied(lines), SplitLines(text)) << text;
    EXPECT_EQ(lines.size(), SplitLines(text).size()) << text;
  }
}

// The count that sizes the lines' room, and the split, around the steps of
// their searches: a CR as a step's last byte with its LF the next step's
// first, and texts of line ends only, long enough to fill the per-byte sums
// the count adds up.
TEST(TextLines, CountsAndSplitsAcrossTheStepsOfTheSearch) {
  std::vector<std::string> texts = {"", "a", "\r", "\n", "\r\n", "\n\r", "a\rb\nc\r\nd", "\r\r\n\n",
                                    std::string(16 * 600 + 3, '\n'), std::string(16 * 600 + 5, '\r')};
  std::string mixed;
  for (int k = 0; k < 2000; ++k) mixed += k % 3 == 0 ? "\r\n" : k % 3 == 1 ? "x\r" : "\n";
  texts.push_back(mixed);
  for (size_t at = 0; at < 34; ++at)
    for (const char* end : {"\r\n", "\r", "\n", "\r\r", "\n\n"}) {
      texts.push_back(std::string(at, 'x') + end + "tail");
      texts.push_back(std::string(at, 'x') + end);
    }
  // Lines that all end in CR LF, and each with one lone CR or LF put in.
  std::string crLf;
  for (int k = 0; k < 12; ++k) crLf += "x\r\n";
  texts.push_back(crLf);
  for (size_t at = 0; at < crLf.size(); at += 3)
    for (const char lone : {'\r', '\n'}) texts.push_back(std::string(crLf).replace(at, 1, 1, lone));
  for (const std::string& text : texts) {
    const std::vector<std::string> lines = BytewiseLines(text);
    EXPECT_EQ(CountLines(text), lines.size()) << text;
    EXPECT_EQ(Copied(TTextLines::Split(text)), lines) << text;
    EXPECT_EQ(Walked(TTextLines::Split(text)), lines) << text;
    EXPECT_EQ(SplitLines(text), lines) << text;
    EXPECT_EQ(AllLineEndsCrLf(text), BytewiseAllCrLf(text)) << text;
  }
}

// The joined lines are the text itself where its lines end in CR LF, the
// last one with or without; otherwise a copy, built the same.
TEST(TextLines, JoinsWithCrLfWithoutACopyWhereTheTextIsSo) {
  struct Case {
    const char* text;
    const char* joined;
    bool copied;
  };
  const Case cases[] = {
      {"a\r\nb\r\n", "a\r\nb\r\n", false}, {"a\r\nb", "a\r\nb\r\n", false}, {"", "", false},
      {"a\r\n\r\nb", "a\r\n\r\nb\r\n", false}, {"a\nb\r\n", "a\r\nb\r\n", true}, {"a\r\nb\r", "a\r\nb\r\n", true},
      {"a\rb", "a\r\nb\r\n", true}, {"a\n\nb", "a\r\n\r\nb\r\n", true},
  };
  for (const Case& c : cases) {
    const TTextLines lines = TTextLines::Split(c.text);
    std::string storage;
    const std::string_view joined = lines.JoinedWithCrLf(storage);
    EXPECT_EQ(joined, c.joined) << c.text;
    EXPECT_EQ(joined.data() == storage.data() && !storage.empty(), c.copied) << c.text;
    EXPECT_EQ(Copied(lines), SplitLines(c.text)) << c.text;  // the line end given adds no line
  }
}

TEST(TextLines, KeepsGivenLinesAsTheyAre) {
  const TStringList given = {"one", "", "two\r\nstill two", std::string("a\0b", 3)};
  const TTextLines lines = given;
  EXPECT_EQ(Copied(lines), given);
  EXPECT_EQ(Walked(lines), given);
  std::string storage;
  EXPECT_EQ(lines.JoinedWithCrLf(storage), std::string("one\r\n\r\ntwo\r\nstill two\r\na\0b\r\n", 28));
  const TTextLines listed = {"x", "y"};
  EXPECT_EQ(Copied(listed), (std::vector<std::string>{"x", "y"}));
  EXPECT_TRUE(TTextLines().empty());
}

// A copy or a move shares the text: its views stay valid when the first goes.
TEST(TextLines, CopiesOutliveTheOriginal) {
  TTextLines copy;
  TTextLines moved;
  {
    TTextLines lines = TTextLines::Split("short\r\nlines");  // short enough for the string's own buffer
    copy = lines;
    moved = std::move(lines);
  }
  EXPECT_EQ(Copied(copy), (std::vector<std::string>{"short", "lines"}));
  EXPECT_EQ(Copied(moved), (std::vector<std::string>{"short", "lines"}));
}

}  // namespace
}  // namespace lanternix
