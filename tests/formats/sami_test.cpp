// SAMI reader, single-class text, header and multi-class file.
#include <gtest/gtest.h>

#include "formats/sami.h"
#include "formats/timed_text_util.h"
#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"
#include "version.h"

namespace lanternix {
namespace {

using test::AddText;
using test::CrLf;
using test::SameText;

// Small SAMI texts are read into a script and its items, classes and title are checked; scripts
// built by hand are written both as single-class text, where overlapping captions are merged, and
// as a multi-class file, where each item keeps its own line. Round trips then join the two
// directions, and the final group follows style sheet rules into the captions and on into other
// formats. Expected files are put together from shared pieces such as Credits and MultiHead, so a
// change in the written head has to be made there too. Writer tests normalise the items before
// building wherever order or lengths matter.
constexpr TDateTime kFileDate = 45000.5;

// CC0 is the name offered for paragraphs that name no class; the tests on class names depend on
// it. The date must reappear in each item's change date.
void LoadText(TScript& s, const std::string& text) { test::ReadLines(s, "smi", SplitLines(text), {"CC0", kFileDate}); }

// The text takes name and version from the same constants as the program, so a new version does
// not break the header tests. It ends with its own line break because callers put it between
// blocks of finished lines.
std::string Credits() {
  return std::string("Written by ") + LANTERNIX_NAME + " " + LANTERNIX_VERSION +
         ", a subtitle converter\r\n(c) 2026 the Lanternix developers\r\n";
}

// ---- Reader ---------------------------------------------------------------

struct StartCase {
  const char* sync;
  int32_t want;
};
// A value with a colon is read as a clock time, so 0:01.5 gives 1500, and a plain number is
// milliseconds with or without the ms suffix. Missing, empty or wholly unreadable values leave the
// item untimed, but a negative number is kept as it is.
const StartCase kStarts[] = {
    {"<SYNC Start=1500>", 1500},          {"<SYNC Start=1500ms>", 1500},
    {"<SYNC Start=1500MS>", 1500},        {"<sync start=\"1500\">", 1500},
    {"<SYNC Start= 1500 ms>", NoTimeValue},  // no blank after "=": the value is empty
    {"<SYNC Start=0:01.5>", 1500},        {"<SYNC>", NoTimeValue},
    {"<SYNC Start=>", NoTimeValue},       {"<SYNC Start=abc>", NoTimeValue},
    {"<SYNC Start=1500mS>", 1500},        {"<SYNC Start=15ms00>", 1500},  // every "ms" goes
    {"<SYNC Start=-5ms>", -5},
};

TEST(LoadSAMI, ReadsEveryStartForm) {
  for (const auto& c : kStarts) {
    TScript s;
    LoadText(s, std::string(c.sync) + "<P Class=ENCC>Hi");
    ASSERT_EQ(s.Count(), 1) << c.sync;
    EXPECT_EQ(s.Item(0).Time, c.want) << c.sync;
  }
}

struct TextCase {
  const char* paragraph;
  const char* want;
};
// Content that shows nothing, whether blanks, an empty font element or a non-breaking space with a
// closing P, is reduced to a bare non-breaking space. A closing P after visible text stays. A line
// break inside a tag also becomes a blank, which keeps the tag's name and attribute apart.
const TextCase kTexts[] = {
    {"Hello", "Hello"},
    {"  Hello  ", "Hello"},
    {"Hello<br>World", "Hello<BR>World"},
    {"<i>Hi</i></P>", "<i>Hi</i></P>"},
    {"&nbsp;", "&nbsp;"},
    {"   ", "&nbsp;"},
    {"<font color=red></font>", "&nbsp;"},
    {" &nbsp; </P>", "&nbsp;"},
    // A text wrapped over lines keeps its words apart, but no blank
    // lands next to a line break.
    {"Hello\r\nworld", "Hello world"},
    {"\r\nHello\r\n", "Hello"},
    {"Hello<br>\r\nworld", "Hello<BR>world"},
    {"Hello\r\n<BR>world", "Hello<BR>world"},
    {"Hello \r\nworld", "Hello world"},
    {"<font\r\ncolor=red>Hi</font>", "<font color=red>Hi</font>"},
};

// The clearing SYNC that follows makes sure the tested paragraph is not the last one, since the
// last item also loses the closing tags of the document.
TEST(LoadSAMI, TurnsParagraphIntoText) {
  for (const auto& c : kTexts) {
    TScript s;
    LoadText(s, std::string("<SYNC Start=1000><P Class=ENCC>") + c.paragraph +
                    "\r\n<SYNC Start=2000><P Class=ENCC>&nbsp;");
    ASSERT_EQ(s.Count(), 2) << c.paragraph;
    EXPECT_EQ(s.Item(0).Text, c.want) << c.paragraph;
  }
}

// Every "<BR>", in any letter case, becomes the document's line-break tag, whatever that is.
TEST(LoadSAMI, WritesTheDocumentsLineBreakTag) {
  // The empty tag is the edge case: the words then run together as onetwothree, because the break
  // is replaced and not merely respelled.
  for (const std::string tag : {"<BR>", "<br>", "", "<BR/>"}) {
    TScript s;
    s.LineBreakTag = tag;
    LoadText(s, "<SYNC Start=1000><P Class=A>one<BR>two<br>three\r\n<SYNC Start=2000><P Class=A>&nbsp;");
    ASSERT_EQ(s.Count(), 2) << tag;
    EXPECT_EQ(s.Item(0).Text, "one" + tag + "two" + tag + "three") << tag;
  }
}

// SAMI gives starts only, so the length is the distance to the next start: 2000 - 1000. The second
// item holds just a non-breaking space and therefore gets the clearing status.
TEST(LoadSAMI, FillsItemFields) {
  TScript s;
  LoadText(s, "<SYNC Start=1000><P Class=ENCC>A\n<SYNC Start=2000><P Class=ENCC>&nbsp;");
  ASSERT_EQ(s.Count(), 2);
  const TScriptItem& a = s.Item(0);
  EXPECT_EQ(a.Comment, "[SAMI]");
  EXPECT_EQ(a.LastChanged, kFileDate);
  EXPECT_EQ(a.ElementNumber, 0);
  EXPECT_EQ(a.Status, kStatusText);
  EXPECT_EQ(a.Length, 1000);
  EXPECT_EQ(s.Item(1).ElementNumber, 1);
  EXPECT_EQ(s.Item(1).Status, kStatusClear);
}

TEST(LoadSAMI, NamesClassesFromParagraphs) {
  TScript s;
  LoadText(s,
           "<SYNC Start=1000><P Class=ENCC>A\n"
           "<SYNC Start=2000><P>B\n"
           "<SYNC Start=3000><P Class=''>C\n"
           "<SYNC Start=4000><P Class=KRCC>D\n");
  // Classes are numbered from 1 in the order paragraphs first need them. The paragraph without a
  // class and the one with an empty name share a single fallback class, so four paragraphs make
  // three classes.
  ASSERT_EQ(s.ClassCount, 3);
  EXPECT_EQ(s.Classes[1].Name, "ENCC");
  EXPECT_EQ(s.Classes[2].Name, "CC0");  // chosen before any class of the file was added
  EXPECT_EQ(s.Classes[3].Name, "KRCC");
  EXPECT_EQ(s.Item(0).Class, 1);
  EXPECT_EQ(s.Item(1).Class, 2);
  EXPECT_EQ(s.Item(2).Class, 2);
  EXPECT_EQ(s.Item(3).Class, 3);
}

// CC0 is already taken in the document, so the fallback moves on to the next free number. Without
// that, captions of two files would fall into one class.
TEST(LoadSAMI, FreshClassNameSkipsClassesOfEarlierFiles) {
  TScript s;
  s.AddClass("CC0");
  LoadText(s, "<SYNC Start=1000><P>A");
  EXPECT_EQ(s.ClassNameOf(s.Item(0).Class), "CC1");
}

// One SYNC often carries a paragraph per language: each is its own item.
TEST(LoadSAMI, ReadsEveryParagraphOfOneSync) {
  TScript s;
  LoadText(s,
           "<SYNC Start=0><P Class=KRCC>Annyeong\n<P Class=ENCC>Hello<br>there\n"
           "<SYNC Start=1800><P Class=KRCC>&nbsp;\n<P Class=ENCC>&nbsp;\n</BODY></SAMI>");
  ASSERT_EQ(s.Count(), 4);
  EXPECT_EQ(s.ClassNameOf(s.Item(0).Class), "KRCC");
  EXPECT_EQ(s.Item(0).Text, "Annyeong");
  EXPECT_EQ(s.ClassNameOf(s.Item(1).Class), "ENCC");
  EXPECT_EQ(s.Item(1).Text, "Hello<BR>there");
  // Both paragraphs take the start of their common SYNC. The length of this one reaches to the
  // next SYNC at 1800, not to its neighbour in another language.
  EXPECT_EQ(s.Item(1).Time, 0);
  EXPECT_EQ(s.Item(1).Length, 1800);
  EXPECT_EQ(s.Item(3).Text, "&nbsp;");
}

// Without a P, the text begins after the first other tag, and a class attribute on that tag still
// counts. Plain text right after the SYNC tag is accepted too and goes to the fallback class.
TEST(LoadSAMI, SyncWithoutParagraphTakesTextAfterFirstTagEnd) {
  TScript s;
  LoadText(s, "<SYNC Start=1000><span class=ENCC>Hi there\n<SYNC Start=2000>Bye");
  ASSERT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Item(0).Text, "Hi there");
  EXPECT_EQ(s.ClassNameOf(s.Item(0).Class), "ENCC");
  EXPECT_EQ(s.Item(1).Text, "Bye");
  EXPECT_EQ(s.ClassNameOf(s.Item(1).Class), "CC0");
}

// The closers of table, body and document are removed in any letter case, along with the line
// breaks between them, while the paragraph's own closing tag stays. For a clearing paragraph that
// closer goes as well, so the item is still recognised as clearing.
TEST(LoadSAMI, LastItemLosesClosingTags) {
  TScript s;
  LoadText(s,
           "<SAMI><BODY><TABLE>\n<SYNC Start=1000><P Class=ENCC>Bye</P>\n"
           "</table></Body>\n</SAMI>");
  ASSERT_EQ(s.Count(), 1);
  EXPECT_EQ(s.Item(0).Text, "Bye</P>");

  TScript clear;
  LoadText(clear, "<SYNC Start=1000><P Class=ENCC>&nbsp;</P></BODY></SAMI>");
  EXPECT_EQ(clear.Item(0).Text, "&nbsp;");
  EXPECT_EQ(clear.Item(0).Status, kStatusClear);
}

TEST(LoadSAMI, SortsItemsByTime) {
  TScript s;
  LoadText(s, "<SYNC Start=3000><P Class=A>C\n<SYNC Start=1000><P Class=A>A\n");
  ASSERT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Item(0).Text, "A");
  // The length 3000 - 1000 is only right if lengths are worked out after sorting; in file order
  // the next start would lie before this one.
  EXPECT_EQ(s.Item(0).Length, 2000);
}

// A style rule alone must not create a class, and a file without captions is no error, so the log
// stays empty.
TEST(LoadSAMI, FileWithoutSyncAddsNothing) {
  TScript s;
  LoadText(s, "<SAMI><HEAD><STYLE>.ENCC { Name: English; }</STYLE></HEAD><BODY></BODY></SAMI>");
  EXPECT_EQ(s.Count(), 0);
  EXPECT_EQ(s.ClassCount, 0);
  EXPECT_TRUE(s.ErrorLog.empty());
}

// An unterminated tag must neither hang the reader nor read past the text.
TEST(LoadSAMI, UnterminatedTagsEndTheWalk) {
  TScript s;
  LoadText(s, "<SYNC Start=1000><P Class=ENCC>A\n<SYNC Start=2000");
  ASSERT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Item(1).Time, 2000);
  EXPECT_EQ(s.Item(1).Text, "&nbsp;");

  // Here the P tag itself is cut off. Its class name is still read up to the end of the text, and
  // the caption is empty.
  TScript p;
  LoadText(p, "<SYNC Start=1000><P Class=ENCC");
  ASSERT_EQ(p.Count(), 1);
  EXPECT_EQ(p.Item(0).Text, "&nbsp;");
  EXPECT_EQ(p.ClassNameOf(p.Item(0).Class), "ENCC");
}

// The unreadable start becomes -1, not the untimed value, and leaves one log entry. The faulty
// paragraph is kept and the next one is read as usual.
TEST(LoadSAMI, BadStartIsLoggedAndReadingGoesOn) {
  TScript s;
  LoadText(s, "<SYNC Start=1:2x><P Class=A>A\n<SYNC Start=2000><P Class=A>B");
  ASSERT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Item(0).Time, -1);
  ASSERT_EQ(s.ErrorLog.size(), 1u);
  EXPECT_NE(s.ErrorLog[0].Text().find("Cannot convert \"1:2x\" to Time Value: Assigning -1"),
            std::string::npos);
}

// A paragraph's text that reads as written is a place in the text read,
// whether the file itself (CR LF line ends) or its lines joined with CR LF
// (any other): the document keeps that text after the reader's lines are
// gone, and lets go with its items.
TEST(LoadSAMI, ADocumentKeepsTheTextItsItemsLieIn) {
  for (const std::string lineEnd : {"\r\n", "\n"}) {
    TScript s;
    {
      // The lines live only inside this block, so the checks after it run when they are gone. The
      // reader is called directly here to control that lifetime. The first paragraph can be used
      // as written, the second is blank, and the third spans a line end and has to be put together
      // anew.
      const TTextLines lines = TTextLines::Split("<SYNC Start=1000><P Class=A>as written<BR>two" + lineEnd +
                                                 "<SYNC Start=2000><P Class=A>  " + lineEnd +
                                                 "<SYNC Start=3000><P Class=A>wrapped" + lineEnd + "text" + lineEnd);
      LoadSAMI(s, lines, {"CC0", kFileDate});
    }
    ASSERT_EQ(s.Count(), 3);
    EXPECT_TRUE(s.Item(0).Text.IsPlace());
    EXPECT_EQ(s.Item(0).Text, "as written<BR>two");
    EXPECT_EQ(s.Item(1).Text, "&nbsp;");
    // Joining the wrapped lines with a blank gives a text that stands nowhere in the source, so it
    // cannot be a place in it.
    EXPECT_FALSE(s.Item(2).Text.IsPlace());
    EXPECT_EQ(s.Item(2).Text, "wrapped text");
    // A copied item must stay readable on its own: clearing the script drops the script's items,
    // yet the copy's text has to remain valid.
    const TScriptItem copy = s.Item(0);
    s.ClearScript();
    EXPECT_EQ(copy.Text, "as written<BR>two");
  }
}

// ---- One SYNC line ----------------------------------------------------------

TEST(BuildSAMIText, LineBreakTagsBecomeBR) {
  TScript s;
  s.AddClass("ENCC");
  AddText(s, 1000, 1000, "A<br>B");
  s.NormalizeItems();
  EXPECT_NE(test::Build(s, "smi", 1).find("\r\n<SYNC Start=1000ms><P class=ENCC>A<BR>B\r\n"), std::string::npos);
}

// ---- Header -----------------------------------------------------------------

// The head of the single-class output, up to the BODY tag: the document gets
// a timed text in class 1 first, without which there is no output at all.
std::string Header(TScript& s, int32_t classNo, const std::string& title = "") {
  // Every call adds another text to the script passed in, so calling this twice on one script
  // leaves two. The 8 is the length of the BODY tag with its CR LF. If the tag is missing the
  // whole text is returned, which makes the failed comparison show what was built.
  AddText(s, 1000, 1000, "x");
  TWriteOptions options;
  options.SAMITitle = title;
  const std::string text = test::Build(s, "smi", classNo, options);
  const size_t body = text.find("<BODY>\r\n");
  return body == std::string::npos ? text : text.substr(0, body + 8);
}

TEST(BuildSAMIHeader, WritesDefaultsAndSelectedClassRules) {
  TScript s;
  s.AddClass("CC0");
  s.AddClass("ENCC");
  const std::string head = CrLf({"<SAMI><HEAD>", "<!--"}) + Credits() +
                           CrLf({"-->", "<Title>movie.lnx</Title>", "<STYLE TYPE=\"text/css\">",
                                 "<!--",
                                 "P {margin-left:0px; margin-right:0pt; margin-bottom:0pt; "
                                 "margin-top:0pt;",
                                 "text-align:center; font-size: 14pt; font-family: MS Sans "
                                 "serif,Arial, Tahoma, sans-serif, serif;",
                                 "font-weight:normal; color: #FFFF00; }"});
  const std::string tail = CrLf({"#STDPrn {Name:Standard Print;}",
                                 "#LargePrn {Name:Large Print; font-size:21pt;}",
                                 "#SmallPrn {Name:Small Print; font-size:9pt;}",
                                 "--></Style></HEAD><BODY>"});
  EXPECT_TRUE(SameText(head + CrLf({".CC0 { Name: CC0_1; }", ".ENCC { Name: ENCC_2; }"}) + tail,
                       Header(s, -1, "/out/dir/movie.lnx")));
  // The added texts belong to class 1, so class 2 has none of its own, yet it still gets a header
  // because the timeline of all classes is used. Only its own rule is listed, and the name keeps
  // the number 2 from the document.
  EXPECT_TRUE(SameText(head + CrLf({".ENCC { Name: ENCC_2; }"}) + tail, Header(s, 2, "movie.lnx")));
}

struct PrintSizeCase {
  int32_t fontSize;
  const char* large;
  const char* small;
};
// The large size is one and a half times the font size, with halves going to the even number: 15
// gives 22.5 and then 22, but 13 gives 19.5 and then 20. The small size is two thirds with the
// fraction cut off, so 13 gives 8.67 and then 8.
const PrintSizeCase kPrintSizes[] = {
    {14, "font-size:21pt;", "font-size:9pt;"},  {15, "font-size:22pt;", "font-size:10pt;"},
    {13, "font-size:20pt;", "font-size:8pt;"},  {1, "font-size:2pt;", "font-size:0pt;"},
    {0, "font-size:0pt;", "font-size:0pt;"},    {-3, "font-size:-4pt;", "font-size:-2pt;"},
};

TEST(BuildSAMIHeader, RoundsPrintSizes) {
  for (const auto& c : kPrintSizes) {
    TScript s;
    s.AddClass("A");
    s.ProjectDefaults().FontSize = static_cast<float>(c.fontSize);
    const std::string head = Header(s, 1);
    EXPECT_NE(head.find(std::string("#LargePrn {Name:Large Print; ") + c.large), std::string::npos)
        << c.fontSize;
    EXPECT_NE(head.find(std::string("#SmallPrn {Name:Small Print; ") + c.small), std::string::npos)
        << c.fontSize;
  }
}

// Different margins show that none is swapped with another; the left one is written in px and the
// others in pt. The chosen font goes in front of the fixed fallback list, which is why Arial
// appears twice. Colour 255 is pure red, since red sits in the lowest byte.
TEST(BuildSAMIHeader, WritesStyleOfProjectDefaults) {
  TScript s;
  s.AddClass("A");
  TSubTextFormatting& d = s.ProjectDefaults();
  d.MarginLeft = 1;
  d.MarginRight = 2;
  d.MarginBottom = 3;
  d.MarginTop = 4;
  d.FontName = "Arial";
  d.FontStyle = kFontBold | kFontItalic;
  d.Colors[0] = 255;
  const std::string head = Header(s, 1);
  EXPECT_NE(head.find("P {margin-left:1px; margin-right:2pt; margin-bottom:3pt; margin-top:4pt;\r\n"
                      "text-align:center; font-size: 14pt; font-family: Arial,Arial,"),
            std::string::npos);
  EXPECT_NE(head.find("font-weight:bold; color: #FF0000; }\r\n"), std::string::npos);
}

// ---- Single-class text --------------------------------------------------------

// The body of BuildSAMIText: the lines after the header.
std::string Body(const TScript& s, int32_t classNo, const TWriteOptions& options = {}) {
  // A missing header is reported in the returned text itself, so the comparison fails with the
  // actual output in view. As in Header, 8 skips the BODY tag and its CR LF.
  const std::string text = test::Build(s, "smi", classNo, options);
  const size_t body = text.find("<BODY>\r\n");
  if (body == std::string::npos) return "header missing: " + text;
  return text.substr(body + 8);
}

struct MergeCase {
  // When true, texts shown together are joined in list order; when false, the later text comes
  // first.
  bool direct;
  const char* middle;
};

// A is shown from 1000 to 3000 and B from 2000 to 4000, so the writer has to cut the time at each
// start and end. Between 2000 and 3000 both are visible and share one line, then B is repeated
// alone, and 4000 clears the screen.
TEST(BuildSAMIText, MergesOverlapsInBothOrders) {
  for (const MergeCase& c : {MergeCase{true, "A<BR>B"}, MergeCase{false, "B<BR>A"}}) {
    TScript s;
    s.AddClass("ENUSCC");
    TWriteOptions options;
    options.DirectMergeOrder = c.direct;
    AddText(s, 1000, 2000, "A");
    AddText(s, 2000, 2000, "B");
    s.NormalizeItems();
    EXPECT_TRUE(SameText(CrLf({"<SYNC Start=1000ms><P class=ENUSCC>A",
                               std::string("<SYNC Start=2000ms><P class=ENUSCC>") + c.middle,
                               "<SYNC Start=3000ms><P class=ENUSCC>B",
                               "<SYNC Start=4000ms><P class=ENUSCC>&nbsp;"}) +
                             "</BODY></SAMI>",
                         Body(s, 1, options)));
  }
}

// An empty text joins a result that is not empty with its "<BR>", and an
// empty result takes the next text without one, in either order.
TEST(BuildSAMIText, EmptyTextsJoinAsTheyComeInBothOrders) {
  const struct {
    std::vector<std::string> texts;  // all at the same time, in list order
    const char* direct;
    const char* reversed;
  } cases[] = {
      {{"A", ""}, "A<BR>", "<BR>A"},
      {{"", "A"}, "A", "A"},
      {{"A", "", "B"}, "A<BR><BR>B", "B<BR><BR>A"},
      {{"", "", "A", "", "B"}, "A<BR><BR>B", "B<BR><BR>A"},
  };
  for (const auto& c : cases) {
    for (const bool direct : {true, false}) {
      TScript s;
      s.AddClass("ENUSCC");
      // All texts share one start, so the expected results also depend on NormalizeItems keeping
      // equal times in the order they were added. Traced in reverse for A, empty, B: the result
      // grows from A to BR A and then to B BR BR A.
      for (const auto& text : c.texts) AddText(s, 1000, 1000, text);
      s.NormalizeItems();
      TWriteOptions options;
      options.DirectMergeOrder = direct;
      const std::string want = std::string("<SYNC Start=1000ms><P class=ENUSCC>") + (direct ? c.direct : c.reversed);
      // A reverse search from position 0 can only match at the very start, so this tests a prefix.
      // The CR LF added to the wanted line makes sure nothing follows it there.
      EXPECT_EQ(Body(s, 1, options).rfind(want + "\r\n", 0), 0u) << want << "\n" << Body(s, 1, options);
    }
  }
}

// SAMI has no end times, so a caption stays until the next SYNC. The gap from 2000 to 3000
// therefore needs its own clearing line, as does the end of the last text.
TEST(BuildSAMIText, ClearsScreenInGaps) {
  TScript s;
  s.AddClass("ENCC");
  AddText(s, 1000, 1000, "A");
  AddText(s, 3000, 1000, "B<br>b");
  s.NormalizeItems();
  EXPECT_TRUE(SameText(CrLf({"<SYNC Start=1000ms><P class=ENCC>A",
                             "<SYNC Start=2000ms><P class=ENCC>&nbsp;",
                             "<SYNC Start=3000ms><P class=ENCC>B<BR>b",
                             "<SYNC Start=4000ms><P class=ENCC>&nbsp;"}) +
                           "</BODY></SAMI>",
                       Body(s, 1)));
}

TEST(BuildSAMIText, DropsTabsAndBlanksBeforeBreaks) {
  TScript s;
  s.AddClass("ENCC");
  AddText(s, 0, 1000, "One <br>two");
  // AddItem removes tabs; a text changed later may hold one. A tab goes
  // first, so the blank it parted from a break goes too.
  s.Item(0).Text = s.Item(0).Text.str() + "\tthree \t<Br>four";
  s.NormalizeItems();
  // No blank replaces a removed tab, so two and three run together. After three, the blank is next
  // to the break once the tab is gone, and it is dropped in turn.
  EXPECT_TRUE(SameText(CrLf({"<SYNC Start=0ms><P class=ENCC>One<BR>twothree<BR>four",
                             "<SYNC Start=1000ms><P class=ENCC>&nbsp;"}) +
                           "</BODY></SAMI>",
                       Body(s, 1)));
}

// The two texts start together in different classes; merging must stay within the chosen class, so
// the English text must not appear.
TEST(BuildSAMIText, WritesOnlyTheChosenClass) {
  TScript s;
  s.AddClass("ENCC");
  s.AddClass("KRCC");
  AddText(s, 1000, 1000, "en", 1);
  AddText(s, 1000, 1000, "kr", 2);
  s.NormalizeItems();
  EXPECT_TRUE(SameText(CrLf({"<SYNC Start=1000ms><P class=KRCC>kr",
                             "<SYNC Start=2000ms><P class=KRCC>&nbsp;"}) +
                           "</BODY></SAMI>",
                       Body(s, 2)));
}

TEST(BuildSAMIText, EmptyWhenNothingIsTimed) {
  TScript s;
  s.AddClass("ENCC");
  AddText(s, 1000, 1000, "act", 1, kStatusAction);
  s.NormalizeItems();
  // Not even the header is written: an action item does not count as timed text, and callers get
  // an empty string. The multi-class writer differs here and still gives head and closing tags.
  EXPECT_EQ(test::Build(s, "smi", 1), "");
}

// A class without timed text borrows the timeline of all classes but shows
// nothing: no closing line with a made-up time.
TEST(BuildSAMIText, NoClosingLineWhenNothingWasShown) {
  TScript s;
  s.AddClass("ENCC");
  s.AddClass("KRCC");
  AddText(s, 1000, 1000, "en", 1);
  AddText(s, 500, 100, "act", 2, kStatusAction);
  s.NormalizeItems();
  // The start at 1000 comes from the text of class 1, while the action at 500 adds no point to the
  // timeline. Class 2 has nothing visible there, so the line only clears.
  EXPECT_TRUE(SameText(CrLf({"<SYNC Start=1000ms><P class=KRCC>&nbsp;"}) + "</BODY></SAMI>",
                       Body(s, 2)));
}

// ---- Multi-class file ---------------------------------------------------------

std::string MultiHead(const std::string& title, const std::vector<std::string>& rules) {
  // The paragraph style here is not the one of the single-class header: 18pt, yellow, margins of
  // 1pt, and print sizes of 20 and 10. Changing one header should leave the expectations for the
  // other alone.
  std::string head =
      CrLf({"<SAMI><HEAD>", "<!--"}) + Credits() +
      CrLf({"-->", "<Title>" + title + "</Title>", "<STYLE TYPE=\"text/css\">", "<!--",
            "P {margin-left:1pt; margin-right:1pt; margin-bottom:1pt; margin-top:1pt;",
            "text-align:center; font-size: 18pt; font-family: Arial, Tahoma, sans-serif, serif;",
            "font-weight:normal; color:yellow; }"});
  if (!rules.empty()) head += CrLf(rules);
  return head + CrLf({"#STDPrn {Name:Standard Print;}",
                      "#LargePrn {Name:Large Print; font-size:20pt;}",
                      "#SmallPrn {Name:Small Print; font-size:10pt;}", "--></Style></HEAD><BODY>"});
}

TEST(SaveSAMIMultiClass, ListsItemsOfAllClassesUnmerged) {
  test::TempDir dir;
  TScript s;
  s.AddClass("ENCC");
  s.AddClass("KRCC");
  AddText(s, 1000, 2000, "A##a<br>", 1);
  AddText(s, 1500, 1000, "K", 2);
  AddText(s, 1600, 100, "dtext", 1, kStatusDText);
  AddText(s, 2000, 500, "&nbsp;", 2, kStatusClear);
  AddText(s, -1, 500, "untimed", 1);
  s.NormalizeItems();
  test::SaveAllClasses(s, "smi", dir / "movie.smi");
  // A double hash in a text becomes a line break in the file, while the br tag is left in its own
  // spelling. The overlapping captions stay separate lines in order of start, and items of DText
  // status or without a time are left out. The closing line is taken from the last listed item:
  // 2000 + 500 in its class.
  EXPECT_TRUE(SameText(MultiHead("movie.smi", {".ENCC { Name: ENCC_1; }", ".KRCC { Name: KRCC_2; }"}) +
                           CrLf({"<SYNC Start=1000ms><P Class=ENCC>A", "a<br>",
                                 "<SYNC Start=1500ms><P Class=KRCC>K",
                                 "<SYNC Start=2000ms><P Class=KRCC>&nbsp;",
                                 "<SYNC Start=2500ms><P Class=KRCC>&nbsp;", "</BODY></SAMI>"}),
                       test::ReadFile(dir / "movie.smi")));
}

TEST(SaveSAMIMultiClass, SelectsOneClass) {
  test::TempDir dir;
  TScript s;
  s.AddClass("ENCC");
  s.AddClass("KRCC");
  AddText(s, 1000, 2000, "A", 1);
  AddText(s, 1500, 1000, "K", 2);
  s.NormalizeItems();
  // The class given limits both the rules in the head and the lines in the body. The closing line
  // then follows that class's last item, at 1000 + 2000.
  test::SaveAllClasses(s, "smi", dir / "movie.smi", 1);
  EXPECT_TRUE(SameText(MultiHead("movie.smi", {".ENCC { Name: ENCC_1; }"}) +
                           CrLf({"<SYNC Start=1000ms><P Class=ENCC>A",
                                 "<SYNC Start=3000ms><P Class=ENCC>&nbsp;", "</BODY></SAMI>"}),
                       test::ReadFile(dir / "movie.smi")));
}

// The last item of a class other than the list's last has no duration
// after NormalizeItems; its closing line must not land before it.
TEST(SaveSAMIMultiClass, ClosesItemWithoutDurationAfterIt) {
  test::TempDir dir;
  TScript s;
  s.AddClass("ENCC");
  s.AddClass("KRCC");
  // NoTimeValue as a length means unknown, and adding it to the start as if it were a number would
  // give a meaningless end. The expected closing line falls one second after the start.
  AddText(s, 1000, NoTimeValue, "0123456789ABCDEFGHIJ", 1);
  AddText(s, 5000, NoTimeValue, "K", 2);
  s.NormalizeItems();
  test::SaveAllClasses(s, "smi", dir / "one.smi", 1);
  EXPECT_NE(test::ReadFile(dir / "one.smi").find("<SYNC Start=2000ms><P Class=ENCC>&nbsp;\r\n"),
            std::string::npos);
}

// A file of all classes is complete even when no item qualifies: the class rule is still listed
// and the closing tags follow the head directly.
TEST(SaveSAMIMultiClass, NoItemGivesBodyWithoutSyncLines) {
  test::TempDir dir;
  TScript s;
  s.AddClass("ENCC");
  AddText(s, 1000, 1000, "dtext", 1, kStatusDText);
  s.NormalizeItems();
  test::SaveAllClasses(s, "smi", dir / "movie.smi");
  EXPECT_TRUE(SameText(MultiHead("movie.smi", {".ENCC { Name: ENCC_1; }"}) + CrLf({"</BODY></SAMI>"}),
                       test::ReadFile(dir / "movie.smi")));
}

TEST(SaveSAMIMultiClass, LetsFileErrorsThrough) {
  test::TempDir dir;
  TScript s;
  s.AddClass("ENCC");
  EXPECT_THROW(test::SaveAllClasses(s, "smi", dir / "missing/movie.smi"), EFileError);
}

// ---- What the source's head said ---------------------------------------------

const char* const kTwoLanguages =
    "<SAMI>\n<HEAD>\n<TITLE> [Fansub] Episode 13 </TITLE>\n<SAMIParam>\n  Metrics {time:ms;}\n</SAMIParam>\n"
    "<STYLE TYPE=\"text/css\">\n<!--\nP { margin-left:8pt; font-size:20.5pt; color:white; }\n"
    ".KRCC { Name:\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4; lang:ko-KR; SAMIType:CC; }\n"
    ".encc { NAME: English ; Lang: en-US; }\n.FRCC { Name: French; lang: fr-FR; }\n.XXCC { color: red }\n"
    "#STDPrn { Name:Standard Print; }\n-->\n</STYLE>\n</HEAD>\n<BODY>\n"
    "<SYNC Start=1000><P Class=KRCC>\xEC\x95\x88\xEB\x85\x95<P Class=ENCC>Hello\n"
    "<SYNC Start=2000><P Class=XXCC>Other\n"
    "<SYNC Start=3000><P Class=KRCC>&nbsp;<P Class=ENCC>&nbsp;<P Class=XXCC>&nbsp;\n</BODY></SAMI>\n";

struct TClassWant {
  const char* name;
  const char* displayName;
  const char* lang;
};

// Classes are numbered from 1, hence the shift by one against the list. The count is asserted
// first so that the loop does not reach past the classes there are; a failure leaves only this
// function, and the calling test goes on.
void ExpectClasses(const TScript& s, const std::vector<TClassWant>& want) {
  ASSERT_EQ(s.ClassCount, want.size());
  for (size_t k = 0; k < want.size(); ++k) {
    const TSubtitleClassItem& c = s.Classes[k + 1];
    EXPECT_EQ(c.Name, want[k].name) << k;
    EXPECT_EQ(c.DisplayName, want[k].displayName) << k;
    EXPECT_EQ(c.Lang, want[k].lang) << k;
  }
}

// A rule for a class no paragraph uses adds no class; a class without a
// Name keeps the generated one.
TEST(LoadSAMI, KeepsTheTitleAndEachClasssNameAndLanguage) {
  TScript s;
  LoadText(s, kTwoLanguages);
  EXPECT_EQ(s.Title, "[Fansub] Episode 13");
  // The sheet spells the second class encc and its properties NAME and Lang, so both the match
  // with the paragraphs and the property names ignore letter case. Names also lose the blanks
  // around them.
  ExpectClasses(s, {{"KRCC", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", "ko-KR"},
                    {"ENCC", "English", "en-US"},
                    {"XXCC", "XXCC_3", ""}});
  // Clearing must reset the title and the class names too. Otherwise the second file, which has
  // neither, would inherit the episode title and show English instead of the generated name.
  s.ClearScript();
  EXPECT_EQ(s.Title, "");
  LoadText(s, "<SAMI><BODY><SYNC Start=1><P Class=ENCC>x</BODY></SAMI>");
  EXPECT_EQ(s.Title, "");
  ExpectClasses(s, {{"ENCC", "ENCC_1", ""}});
}

// Both languages keep their names through a SAMI file of all classes, and
// each through its own file.
TEST(SAMIRoundTrip, TwoLanguagesKeepTheirNamesLanguagesAndTitle) {
  TScript first;
  LoadText(first, kTwoLanguages);
  const std::vector<TClassWant> want = {{"KRCC", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", "ko-KR"},
                                        {"ENCC", "English", "en-US"},
                                        {"XXCC", "XXCC_3", ""}};
  TScript whole;
  LoadText(whole, test::Format("smi").BuildAllClasses(first, {}, -1));
  EXPECT_EQ(whole.Title, "[Fansub] Episode 13");
  ExpectClasses(whole, want);
  // The texts shown, each with its start and class; the writer adds a clearing SYNC at the end.
  const auto shown = [](const TScript& s) {
    // Clearing items are left out because the writer may add some that the source did not have.
    // Start, class and text are put into one string so that a single comparison covers them.
    std::vector<std::string> texts;
    for (int32_t k = 0; k < s.Count(); ++k)
      if (s.Item(k).Status == kStatusText)
        texts.push_back(std::to_string(s.Item(k).Time) + " " + s.ClassNameOf(s.Item(k).Class) + " " + s.Item(k).Text.str());
    return texts;
  };
  EXPECT_EQ(shown(whole), shown(first));
  // This keeps the comparison above from passing on two empty lists.
  EXPECT_EQ(shown(first).size(), 3u);
  for (int32_t c = 1; c <= 2; ++c) {
    TScript one;
    LoadText(one, test::Build(first, "smi", c));
    EXPECT_EQ(one.Title, "[Fansub] Episode 13");
    // Each single-class file holds just one class, so it is number 1 when read back, whatever its
    // number was in the first document. Its name and language must come from the rule and not from
    // that number.
    ExpectClasses(one, {want[static_cast<size_t>(c) - 1]});
  }
}

// The source's title first; without one the batch's rule: the last
// Lanternix output's name for one class, the output's own name for all.
TEST(BuildSAMIText, TitleIsTheSourcesOwnElseTheBatchs) {
  // The two options hold different names so that the result shows which one was used. Of the title
  // only the file name is kept, as the directory must not reach the output.
  TWriteOptions options;
  options.SAMITitle = "/out/movie.lnx";
  options.OutputName = "movie.smi";
  const auto titleOf = [](const std::string& sami) {
    // The 7 is the length of the opening title tag, so the cut starts right behind it and ends at
    // the closing one.
    const size_t open = sami.find("<Title>") + 7;
    return sami.substr(open, sami.find("</Title>") - open);
  };
  TScript titled;
  LoadText(titled, kTwoLanguages);
  EXPECT_EQ(titleOf(test::Build(titled, "smi", 1, options)), "[Fansub] Episode 13");
  EXPECT_EQ(titleOf(test::Format("smi").BuildAllClasses(titled, options, -1)), "[Fansub] Episode 13");
  TScript untitled;
  test::Read(untitled, "srt", "1\n00:00:01,000 --> 00:00:02,000\nx\n", {"SRT0"});
  const std::string one = test::Build(untitled, "smi", 1, options);
  EXPECT_EQ(titleOf(one), "movie.lnx");
  EXPECT_NE(one.find(".SRT0 { Name: SRT0_1; }\r\n"), std::string::npos) << one;
  EXPECT_EQ(titleOf(test::Format("smi").BuildAllClasses(untitled, options, -1)), "movie.smi");
}

}  // namespace
}  // namespace lanternix

namespace lanternix {
namespace {

// A SAMI file whose sheet holds the rules given, with one caption of class ENCC.
std::string SamiWithRules(const std::string& rules, const std::string& text = "Hello") {
  // The second SYNC gives the caption an end at 2000 and keeps it from being the last item, whose
  // closing tags are cut. The rules stand inside an HTML comment within the style element, as SAMI
  // files usually have them.
  return "<SAMI><HEAD><STYLE TYPE=\"text/css\"><!--\n" + rules +
         "\n--></STYLE></HEAD><BODY>\n<SYNC Start=1000><P Class=ENCC>" + text +
         "\n<SYNC Start=2000><P Class=ENCC>&nbsp;\n</BODY></SAMI>\n";
}

struct TLookCase {
  const char* name;
  std::string rules;
  const char* to;
  std::string want;  // a part of the output
};

// Colour goes outside bold, and the closing codes come in reverse order. Named colours are turned
// into numbers, so Yellow becomes FFFF00. A class's own value beats the one from the P rule even
// when it switches a look off: normal weight leaves no bold tag, and blue replaces red.
const TLookCase kLooks[] = {
    {"a class's italics", ".ENCC { Name: English; font-style: italic; }", "srt", "\r\n<i>Hello</i>\r\n"},
    {"in WebVTT", ".ENCC { font-style: italic; }", "vtt", "\n<i>Hello</i>\n"},
    {"a class's bold and colour as SubStation codes", ".ENCC { font-weight: bold; color: #00ff00; }", "ass",
     ",{\\c&H00FF00&}{\\b1}Hello{\\b0}{\\c}\r\n"},
    {"a colour by name, in any case", ".encc { COLOR: Yellow }", "srt", "\r\n<font color=\"#FFFF00\">Hello</font>\r\n"},
    {"the P rule's looks for every class", "P { font-weight: bold; }\n.ENCC { Name: English; }", "srt",
     "\r\n<b>Hello</b>\r\n"},
    {"a class's own look over the P rule's", "P { font-weight: bold; color: red }\n.ENCC { font-weight: normal; color: blue }",
     "srt", "\r\n<font color=\"#0000FF\">Hello</font>\r\n"},
    {"a CSS weight number", ".ENCC { font-weight: 700 }", "srt", "\r\n<b>Hello</b>\r\n"},
    {"underline", ".ENCC { text-decoration: underline }", "srt", "\r\n<u>Hello</u>\r\n"},
};

TEST(LoadSAMI, GivesCaptionsTheLooksOfTheirRules) {
  TWriteOptions tags;
  // The SubRip cases look for tags in the output, so the writer is asked to keep them.
  tags.KeepSRTTags = true;
  for (const auto& c : kLooks) {
    SCOPED_TRACE(c.name);
    TScript s;
    test::Read(s, "smi", SamiWithRules(c.rules));
    const std::string out = test::Build(s, c.to, -1, tags);
    EXPECT_NE(out.find(c.want), std::string::npos) << out;
  }
}

struct TPlainCase {
  const char* name;
  std::string rules;
};

// Only weight, slant, underline and a usable colour count as looks. Font size and family are
// passed over, as are a colour name that is not known and transparent, which has no colour value
// to write.
const TPlainCase kPlain[] = {
    {"another class's rule", ".KRCC { font-style: italic; color: yellow }"},
    {"names, languages and sizes", ".ENCC { Name: English; lang: en-US; font-size: 20pt; font-family: Arial }"},
    {"a colour no player knows", ".ENCC { color: blurple }"},
    {"a transparent colour", ".ENCC { color: transparent }"},
};

TEST(LoadSAMI, LeavesCaptionsPlainWhereNoRuleOfTheirsSetsALook) {
  for (const auto& c : kPlain) {
    SCOPED_TRACE(c.name);
    TScript s;
    test::Read(s, "smi", SamiWithRules(c.rules));
    ASSERT_GE(s.Count(), 1);
    // The item itself is checked and not some output, so that a writer dropping tags could not
    // hide a look that should not have been added.
    EXPECT_EQ(s.Item(0).Text, "Hello");
  }
}

// The item holds the italic tag in upper case, while the SubRip and WebVTT cases above expect it
// in lower case, so respelling is the writers' part. Wrapping the non-breaking space in tags would
// alter the text of a clearing item, so it has to stay bare.
TEST(LoadSAMI, ACaptionThatClearsTheScreenGetsNoLook) {
  TScript s;
  test::Read(s, "smi", SamiWithRules(".ENCC { font-style: italic }"));
  ASSERT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Item(0).Text, "<I>Hello</I>");
  EXPECT_EQ(s.Item(1).Text, "&nbsp;");
}

}  // namespace
}  // namespace lanternix
