// EBU STL reader: the text field's codes and diacritics, the GSI fields, the
// programme start, bad files, and the corpus files against their references.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/ebu_stl.h"
#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

using namespace std::string_literals;

// A GSI block: 850, the disk format code, teletext, the table, English, the
// title, TNB, 23 rows, the programme start.
struct TGSIFields {
  std::string DiskFormat = "STL25.01";
  std::string Table = "00";
  std::string Language = "09";
  std::string Title = "";
  std::string Blocks = "";  // empty: the count of blocks given
  std::string Start = "00000000";
};

// Overwrites in place, so the block keeps its length as long as the text fits. Text running past
// the end would make the block longer and shift all that follows it.
void Put(std::string& block, size_t at, const std::string& text) { block.replace(at, text.size(), text); }

// The header starts as 1024 blanks, so a field not put here reads as blank. The first Put relies
// on exact widths: the eight characters of DiskFormat fill 3 to 10, the "1" stands at 11, Table at
// 12 and Language at 14, just before the title at 16.
std::string GSI(const TGSIFields& f, size_t blocks) {
  std::string gsi(1024, ' ');
  Put(gsi, 0, "850" + f.DiskFormat + "1" + f.Table + f.Language);
  Put(gsi, 16, f.Title);
  char count[8];
  std::snprintf(count, sizeof count, "%05zu", blocks);
  Put(gsi, 238, f.Blocks.empty() ? count : f.Blocks);
  Put(gsi, 251, "4023");
  // The "1" takes byte 255, so Start begins at 256 and must have eight digits for the zeros after
  // it to begin at 264.
  Put(gsi, 255, "1" + f.Start + "00000000");
  return gsi;
}

struct TTTI {
  uint16_t Number = 1;
  std::string Text;
  // Hours, minutes, seconds and frames. Both need four elements, as TTI reads four without
  // checking. The default runs from 1000 to 2000 ms.
  std::vector<uint8_t> In = {0, 0, 1, 0}, Out = {0, 0, 2, 0};
  // 0xFF closes a subtitle, while lower numbers such as 0 and 1 announce more blocks. Row 22 with
  // justification 2 is a place that gives the item no Format of its own.
  uint8_t Extension = 0xFF, Row = 22, Justification = 2, Comment = 0;
};

// Filling with 0x8F first makes padding of whatever part of the 112-byte text field the text
// leaves over. Number is stored low byte first: 258 becomes 0x02, 0x01.
std::string TTI(const TTTI& t) {
  std::string tti(128, '\x8F');
  tti[0] = 0;
  tti[1] = static_cast<char>(t.Number & 0xFF);
  tti[2] = static_cast<char>(t.Number >> 8);
  tti[3] = static_cast<char>(t.Extension);
  tti[4] = 0;
  for (size_t i = 0; i < 4; ++i) {
    tti[5 + i] = static_cast<char>(t.In[i]);
    tti[9 + i] = static_cast<char>(t.Out[i]);
  }
  tti[13] = static_cast<char>(t.Row);
  tti[14] = static_cast<char>(t.Justification);
  tti[15] = static_cast<char>(t.Comment);
  // The cut at 112 holds the block at 128 bytes. Longer text would push every later block off its
  // 128-byte boundary.
  Put(tti, 16, t.Text.substr(0, 112));
  return tti;
}

// The header's count comes from the blocks given, so the two agree unless a test sets Blocks or
// cuts the bytes afterwards.
std::string STL(const std::vector<TTTI>& blocks, const TGSIFields& gsi = {}) {
  std::string file = GSI(gsi, blocks.size());
  for (const TTTI& t : blocks) file += TTI(t);
  return file;
}

void ReadSTL(TScript& s, const std::string& bytes, const TReadContext& context = {}) {
  ReadScriptBytes(test::Format("stl"), s, bytes, context);
}

std::string TextOf(const std::string& field, const std::string& table = "00") {
  TScript s;
  TGSIFields gsi;
  gsi.Table = table;
  ReadSTL(s, STL({{.Text = field}}, gsi));
  return s.Count() == 1 ? s.Item(0).Text.str() : "<none>";
}

// The field is a std::string because a code can be 0. A case holding one needs the s suffix, or
// the text would end at that byte.
struct TTextCase {
  const char* what;
  std::string field;
  const char* want;
};

// Some literals are split in two because a hex escape takes every hex digit that follows: "\x84"
// "Box" in one piece would read the B as part of the number.
const TTextCase kTexts[] = {
    {"plain", "Hello", "Hello"},
    {"a line break", "One\x8ATwo", "One<BR>Two"},
    {"a double break of double height is one", "\x0DOne\x8A\x8A\x0DTwo", "<c.double_height>One</c><BR><c.double_height>Two</c>"},
    {"padding inside the text", "A\x8F\x8F" "B", "AB"},
    {"italics on and off", "\x80It\x81 not", "<i>It</i> not"},
    {"underline on and off", "\x82Un\x83 not", "<u>Un</u> not"},
    {"italics go on past a break", "\x80One\x8ATwo\x81", "<i>One</i><BR><i>Two</i>"},
    {"boxing", "\x84" "Box\x85", "<c.bg_black>Box</c>"},
    {"teletext box codes and blanks around a row", "  \x0B\x0BText\x0A\x0A  ", "Text"},
    {"an alpha colour", "\x03Yellow", "<c.yellow>Yellow</c>"},
    {"a colour ends with its row", "\x01Red\x8AWhite", "<c.red>Red</c><BR>White"},
    {"a colour code takes a cell", "White\x02Green", "White <c.lime>Green</c>"},
    {"new background takes the colour", "\x05\x1D\x00On magenta"s, "<c.black.bg_magenta>On magenta</c>"},
    {"black background", "\x04\x1D\x1C" "Blue", "<c.blue>Blue</c>"},
    {"ISO 6937 letters of their own", "\xE1\xF1\xE9\xF9\xFB\xD3", "ÆæØøß©"},
    {"0xA4 is a dollar", "\xA4" "5", "$5"},
    {"a mark composed with its letter", "\xC2" "e\xC8u\xCFz\xCA" "A", "éüžÅ"},
    {"the old umlaut byte", "\xC9o", "ö"},
    {"a mark Unicode has no letter for", "\xC2J", "J\xCC\x81"},
    {"dot above and line below", "\xC7" "a\xCC" "b", "ȧḇ"},
    {"a mark with no letter after it", "x\xC2", "x"},
    {"a mark before a control code", "\xC2\x8A" "a", "a"},
};

TEST(LoadEBUSTL, ReadsTheCodesOfTheTextField) {
  for (const TTextCase& c : kTexts) EXPECT_EQ(TextOf(c.field), c.want) << c.what;
}

TEST(LoadEBUSTL, ReadsEachCharacterTable) {
  EXPECT_EQ(TextOf("\xCF", "01"), "Я");
  EXPECT_EQ(TextOf("\xCA", "02"), "ت");
  EXPECT_EQ(TextOf("\xD9", "03"), "Ω");
  EXPECT_EQ(TextOf("\xF9", "04"), "ש");
  // Marks are ISO 6937's alone: 0xC2 is a letter in the other tables.
  EXPECT_EQ(TextOf("\xC2", "01"), "Т");
}

// The title is decoded by another table than the text: here 0xB8 gives ©, while in a text field of
// table 00 that sign is 0xD3.
TEST(LoadEBUSTL, ReadsTheGSI) {
  TScript s;
  TGSIFields gsi;
  gsi.Title = "Programme \xB8";
  gsi.Language = "0F";
  ReadSTL(s, STL({{.Text = "x"}}, gsi));
  EXPECT_EQ(s.Title, "Programme ©");
  EXPECT_EQ(s.Classes[static_cast<size_t>(s.Item(0).Class)].Lang, "fr");
}

// At 25 frames, 12 frames are 480 ms. STL30 runs at 30000/1001: one second and 15 frames make 45
// frames, 1501.5 ms, rounded to 1502. At 50 frames, 25 are half a second.
TEST(LoadEBUSTL, CountsFramesAtTheFileRate) {
  struct Case { const char* code; std::vector<uint8_t> in; int32_t ms; };
  const Case cases[] = {{"STL25.01", {0, 0, 1, 12}, 1480}, {"STL30.01", {0, 0, 1, 15}, 1502},
                        {"STL50.01", {0, 1, 0, 25}, 60500}};
  for (const Case& c : cases) {
    TScript s;
    TGSIFields gsi;
    gsi.DiskFormat = c.code;
    ReadSTL(s, STL({{.Text = "x", .In = c.in, .Out = {0, 2, 0, 0}}}, gsi));
    ASSERT_EQ(s.Count(), 1) << c.code;
    EXPECT_EQ(s.Item(0).Time, c.ms) << c.code;
  }
}

// HAlign is the justification less one, and VAlign is 2 for row 1, 1 for row 12 and 0 for row 20.
// Row 22 gives no Format with justification 2 or 0.
TEST(LoadEBUSTL, PlacesByRowAndJustification) {
  struct Case { uint8_t row, justification; uint8_t vAlign, hAlign; bool own; };
  const Case cases[] = {{22, 2, 0, 1, false}, {1, 2, 2, 1, true}, {12, 1, 1, 0, true}, {20, 3, 0, 2, true}, {22, 0, 0, 1, false}};
  for (const Case& c : cases) {
    TScript s;
    ReadSTL(s, STL({{.Text = "x", .Row = c.row, .Justification = c.justification}}));
    ASSERT_EQ(s.Count(), 1);
    EXPECT_EQ(s.Item(0).Format.has_value(), c.own) << int{c.row};
    // Format is empty in these cases, so reading its alignment must be skipped.
    if (!c.own) continue;
    EXPECT_EQ(s.Item(0).Format->VAlign, c.vAlign) << int{c.row};
    EXPECT_EQ(s.Item(0).Format->HAlign, c.hAlign) << int{c.row};
  }
}

// The user data block 0xFE stands between two parts of subtitle 1 and must not break the join. The
// default 0xFF on " three" ends it.
TEST(LoadEBUSTL, JoinsExtensionBlocksAndSkipsUserData) {
  TScript s;
  ReadSTL(s, STL({{.Number = 1, .Text = "One ", .Extension = 0}, {.Number = 1, .Text = "data", .Extension = 0xFE},
                  {.Number = 1, .Text = "two", .Extension = 1}, {.Number = 1, .Text = " three"},
                  {.Number = 2, .Text = "next"}}));
  ASSERT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Item(0).Text, "One two three");
  EXPECT_EQ(s.Item(1).Text, "next");
}

TEST(LoadEBUSTL, KeepsACommentBlockAsAComment) {
  TScript s;
  ReadSTL(s, STL({{.Text = "shown"}, {.Number = 2, .Text = "not for air", .Comment = 1}}));
  ASSERT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Item(0).Status, kStatusText);
  EXPECT_EQ(s.Item(1).Status, kStatusOther);
  EXPECT_EQ(s.Item(1).Comment, "STL: Comment");
  EXPECT_EQ(s.Item(1).Text, "not for air");
}

// An in time before the programme start is counted from zero: 0:01:39 stays 99000 instead of going
// negative. With a given start of 30 seconds, 31 seconds become 1000.
TEST(LoadEBUSTL, CountsTimesFromTheStartAsked) {
  using TFrom = TTimecodeStart::TFrom;
  struct Case { const char* what; std::string tcp; TTimecodeStart start; std::vector<uint8_t> in; int32_t ms; };
  const Case cases[] = {
      {"the programme start", "10000000", {}, {10, 0, 1, 0}, 1000},
      {"a subtitle before the programme start", "10000000", {}, {0, 1, 39, 0}, 99000},
      {"zero", "10000000", {TFrom::Zero}, {10, 0, 1, 0}, 36001000},
      {"a given start", "00000000", {TFrom::Given, 0, 0, 30, 0}, {0, 0, 31, 0}, 1000},
  };
  for (const Case& c : cases) {
    TScript s;
    TGSIFields gsi;
    gsi.Start = c.tcp;
    TReadContext context;
    context.STLStart = c.start;
    std::vector<uint8_t> out = c.in;
    // Two seconds on top of at most 39 need no carry into the minutes, and the length stays 2000
    // whichever start is taken off.
    out[2] += 2;
    ReadSTL(s, STL({{.Text = "x", .In = c.in, .Out = out}}, gsi), context);
    ASSERT_EQ(s.Count(), 1) << c.what;
    EXPECT_EQ(s.Item(0).Time, c.ms) << c.what;
    EXPECT_EQ(s.Item(0).Length, 2000) << c.what;
  }
}

bool Says(const TScript& s, const std::string& part) {
  return std::any_of(s.ErrorLog.begin(), s.ErrorLog.end(),
                     [&](const TDiagnostic& d) { return d.Message.find(part) != std::string::npos; });
}

// The last two files have a full GSI and no blocks, so the one bad field is all there is to
// refuse.
TEST(LoadEBUSTL, RefusesWhatIsNoEBUSTLFile) {
  TGSIFields badCode, badTable;
  badCode.DiskFormat = "STL99.01";
  badTable.Table = "07";
  TScript s;
  EXPECT_TRUE(test::Raises<EScriptError>([&] { ReadSTL(s, std::string(500, ' ')); }, "has 500 bytes"));
  EXPECT_TRUE(test::Raises<EScriptError>([&] { ReadSTL(s, STL({}, badCode)); }, "disk format code \"STL99.01\""));
  EXPECT_TRUE(test::Raises<EScriptError>([&] { ReadSTL(s, STL({}, badTable)); }, "character code table \"07\""));
}

// The cut leaves the GSI, one whole block and 60 bytes of the second, while the GSI still counts
// 2. Both facts are logged and the whole block is kept. A subtitle that ends before it starts is
// dropped alone.
TEST(LoadEBUSTL, ReadsWhatIsThereOfADamagedFile) {
  TScript cut;
  ReadSTL(cut, STL({{.Text = "whole"}, {.Number = 2, .Text = "cut"}}).substr(0, 1024 + 128 + 60));
  ASSERT_EQ(cut.Count(), 1);
  EXPECT_TRUE(Says(cut, "ends inside a TTI block"));
  EXPECT_TRUE(Says(cut, "the GSI counts 2 TTI blocks, the file holds 1"));

  TScript backwards;
  ReadSTL(backwards, STL({{.Text = "back", .In = {0, 0, 5, 0}, .Out = {0, 0, 4, 0}}, {.Number = 2, .Text = "fine"}}));
  ASSERT_EQ(backwards.Count(), 1);
  EXPECT_EQ(backwards.Item(0).Text, "fine");
  EXPECT_TRUE(Says(backwards, "ends (TCO) before it starts (TCI)"));
}

// A GSI without blocks is certain. Other digits than 850 before a complete disk format code still
// count as likely, but a code one character short gives 0.
TEST(ProbeEBUSTL, KnowsTheGSIByItsCodes) {
  EXPECT_EQ(ProbeEBUSTL(STL({})), kProbeCertain);
  EXPECT_EQ(ProbeEBUSTL("123STL25.01"), kProbeLikely);
  EXPECT_EQ(ProbeEBUSTL("850STL25.0"), 0);
  EXPECT_EQ(ProbeEBUSTL("1\n00:00:01,000 --> 00:00:02,000\n"), 0);
}

}  // namespace
}  // namespace lanternix
