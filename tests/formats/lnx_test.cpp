// The native format: the writer's layout, the reader's head and key rules,
// and the round trip that the format exists for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <numeric>
#include <random>

#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

using test::CrLf;
using test::ReadFile;
using test::SameText;
using test::TempDir;

// The reader looks for heads from the third line on, so these four lines also keep a test's first
// block clear of the two it passes over.
const std::vector<std::string> kHeader = {"[#STARTING Lanternix script]", "ScriptCount=0", "Level=-1", ""};

// A file of the given block lines between the usual header and end line.
TStringList File(const std::vector<std::string>& body, bool endLine = true) {
  TStringList lines = kHeader;
  lines.insert(lines.end(), body.begin(), body.end());
  if (endLine) lines.push_back("[#END OF LNX FILE]");
  return lines;
}

// With -1 the items of all classes are written; a class number limits the blocks to that class.
std::string Saved(const TScript& s, int32_t classNo = -1) { return test::Build(s, "lnx", classNo); }

// The lines of the first block of a one-item output: after the five header
// lines, up to the blank line that ends it.
TStringList FirstBlock(const TScript& s) {
  // Index 5 is the first line after the header. When no item is written a blank line stands there,
  // so the block comes back empty, which the test of Status 5 relies on.
  const TStringList lines = SplitLines(Saved(s));
  TStringList block;
  for (size_t i = 5; i < lines.size() && !lines[i].empty(); ++i) block.push_back(lines[i]);
  return block;
}

// The item is moved into the script, so the reference returned is fetched from there, as the last
// item. A test can change the stored item through it and save again.
TScriptItem& Add(TScript& s, const std::function<void(TScriptItem&)>& fill) {
  auto item = s.NewItem();
  fill(*item);
  s.AddItem(std::move(item));
  return s.Item(s.Count() - 1);
}

// ---- Writer ---------------------------------------------------------------

TEST(SaveLNX, EmptyDocument) {
  // ScriptCount is the number of items less one, so an empty document gives -1 and two items give
  // 1.
  TScript s;
  EXPECT_TRUE(SameText(CrLf({"[#STARTING Lanternix script]", "ScriptCount=-1", "Level=-1", "", "", "",
                             "[#END OF LNX FILE]", ""}),
                       Saved(s)));
}

// The block shows just five keys because the other fields still hold their template values. The
// generated item has no block, yet it is in ScriptCount: two items give 1.
TEST(SaveLNX, FiveKeyBlockAndGeneratedItemsCountButAreLeftOut) {
  TScript s;
  const int32_t eng = s.AddClass("Eng");
  Add(s, [&](TScriptItem& i) { i.UID = 3; i.Time = 1000; i.Length = 500; i.Text = "Hi<BR>there"; i.Class = eng;
            i.Status = kStatusText; });
  Add(s, [&](TScriptItem& i) { i.UID = 4; i.Time = 2000; i.Class = eng; i.Generated = true; });
  EXPECT_TRUE(SameText(CrLf({"[#STARTING Lanternix script]", "ScriptCount=1", "Level=-1", "", "",
                             "[#SUB]", "UID=3", "Time=1000", "Length=500", "Text=Hi<BR>there", "Class=Eng", "",
                             "", "[#END OF LNX FILE]", ""}),
                       Saved(s)));
}

TEST(SaveLNX, EveryFieldInFieldOrderWithTheHeadForItsStatus) {
  TScript s;
  const int32_t eng = s.AddClass("Eng");
  TScriptItem& item = Add(s, [&](TScriptItem& i) {
    i.UID = 8; i.Time = -5; i.Length = 0; i.Text = "a=b"; i.Class = eng; i.Actor = s.AddActor("Bob");
    i.Flag = kFlagWrong; i.Comment = "c"; i.Status = kStatusDText; i.Group = s.AddGroup("Signs");
    // Format is set but has no line in the expected block. The date 36526.5 is day 36526, the
    // first of January 2000, and half a day, hence 12:00:00.
    i.Format = TSubTextFormatting{}; i.Revision = -1; i.LastChanged = 36526.5; i.ElementNumber = 2;
    i.NumericData[9] = 1; i.Selected = i.Locked = i.Invisible = i.Overlapping = true;
  });
  // Status appears as the head and not as a key. NumericData writes all ten numbers, each after a
  // "#", though only the last one is set.
  const std::vector<std::string> block = {
      "[#DSUB]", "UID=8", "Time=-5", "Length=0", "Text=a=b", "Class=Eng", "Actor=Bob", "Flag=#wrong",
      "Comment=c", "Group=Signs", "Revision=-1", "LastChanged=12:00:00 01.01.2000", "ElementNumber=2",
      "NumericData=#0#0#0#0#0#0#0#0#0#1", "Selected=Y", "Locked=Y", "Invisible=Y",
      "Overlapping=Y"};
  EXPECT_EQ(FirstBlock(s), block);

  struct Head { uint8_t status; const char* line; };
  for (const Head h : {Head{0, "[#SUB]"}, Head{1, "[#DSUB]"}, Head{2, "[#CLEAR]"}, Head{3, "[#ACTION]"},
                       Head{4, "[#OTHER]"}}) {
    // Changes the one stored item and saves the document anew for each Status; at(0) throws if no
    // block was written.
    item.Status = h.status;
    EXPECT_EQ(FirstBlock(s).at(0), h.line);
  }
  // No head word exists for any other Status, so such an item is not written.
  item.Status = 5;
  EXPECT_TRUE(FirstBlock(s).empty());
}

// ScriptCount stays 1, for the two items of the document, although only the block of the Jpn item
// is written.
TEST(SaveLNX, WritesOneClassAndSetsOutputFileName) {
  TScript s;
  const int32_t eng = s.AddClass("Eng"), jpn = s.AddClass("Jpn");
  Add(s, [&](TScriptItem& i) { i.UID = 1; i.Class = eng; });
  Add(s, [&](TScriptItem& i) { i.UID = 2; i.Class = jpn; });
  TempDir dir;
  test::Save(s, "lnx", dir / "jpn.lnx", jpn);
  const std::string text = ReadFile(dir / "jpn.lnx");
  EXPECT_NE(text.find("ScriptCount=1\r\n"), std::string::npos);
  EXPECT_NE(text.find("UID=2\r\n"), std::string::npos);
  EXPECT_EQ(text.find("UID=1\r\n"), std::string::npos);
}

TEST(SaveLNX, UnwritablePathRaisesFileError) {
  TScript s;
  TempDir dir;
  EXPECT_TRUE(test::Raises<EFileError>([&] { test::Save(s, "lnx", dir / "missing/out.lnx", -1); }, "missing/out.lnx"));
}

// "\r\n" becomes one tag, and a lone "\n" or "\r" one each. Left as a line end, the text would put
// "UID=99" on a line of its own and the reader would take it for a key, so the UID read back must
// still be 1.
TEST(SaveLNX, LineEndsInsideAValueBecomeLineBreakTags) {
  TScript s;
  Add(s, [&](TScriptItem& i) { i.UID = 1; i.Text = "one\r\ntwo\nUID=99"; i.Comment = "a\rb"; });
  const std::string text = Saved(s);
  EXPECT_NE(text.find("\r\nText=one<BR>two<BR>UID=99\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nComment=a<BR>b\r\n"), std::string::npos) << text;
  TScript back;
  test::ReadLines(back, "lnx", SplitLines(text));
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.Item(0).UID, 1);
}

// ---- Reader ---------------------------------------------------------------

TEST(ReadLNXBlockHead, KindFromTheFirstMarkerFoundInAnyCase) {
  // The status 9 in the rows without a head is never compared. "[#SUB] [#ACTION]" gives Action
  // although SUB stands first in the line, and a head naming no known kind gives Text.
  struct Case { const char* line; bool head; uint8_t status; };
  const Case cases[] = {
      {"[#SUB]", true, kStatusText},         {"[#dsub]", true, kStatusDText},
      {"[#Clear]", true, kStatusClear},      {"[#action]", true, kStatusAction},
      {"[#OTHER]", true, kStatusOther},      {"[#SCRIPT 1]", true, kStatusText},
      {"[#", true, kStatusText},             {"[#SUB] [#ACTION]", true, kStatusAction},
      {"SUB]", false, 9},                    {"", false, 9},
  };
  for (const auto& c : cases) {
    TScript s;
    // The case stands on the third line, the first where a head is seen. If it is no head,
    // "Text=x" belongs to no block and no item is made.
    test::ReadLines(s, "lnx", {"[#STARTING Lanternix script]", "ScriptCount=0", c.line, "Text=x", "[#END"});
    ASSERT_EQ(s.Count(), c.head ? 1 : 0) << c.line;
    if (c.head) { EXPECT_EQ(s.Item(0).Status, c.status) << c.line; }
  }
}

// Reads lines into a fresh document and checks it.
struct ReadCase {
  const char* name;
  TStringList lines;
  std::function<void(const TScript&)> check;
};

// Gives the texts in the order of the document after reading, which is by time. Items without a
// time stay in the order of the file, so most cases need no Time key.
std::vector<std::string> Texts(const TScript& s) {
  std::vector<std::string> t;
  for (int32_t i = 0; i < s.Count(); ++i) t.push_back(s.Item(i).Text.str());
  return t;
}

using Strings = std::vector<std::string>;

// Each case reads into a new document, so no class, UID or message carries over from one to the
// next.
TEST(LoadLNX, HeadAndKeyLineRules) {
  const ReadCase cases[] = {
      {"text keys join", File({"[#SUB]", "Text=A", "Text=B"}),
       [](auto& s) { EXPECT_EQ(Texts(s), Strings{"A<BR>B"}); }},
      {"text aliases", File({"[#SUB]", "line=A", "TEXT=B", "Textual=C"}),
       [](auto& s) { EXPECT_EQ(Texts(s), Strings{"A<BR>B<BR>C"}); }},
      {"no text keeps placeholder", File({"[#SUB]", "UID=3"}),
       [](auto& s) { EXPECT_EQ(Texts(s), Strings{"No Script Loaded or Script Error"}); }},
      {"BLOCK replaces, later text joins", File({"[#SUB]", "Text=A", "block = xyz ", "Text=C"}),
       [](auto& s) { EXPECT_EQ(Texts(s), Strings{"Block Not Loaded: xyz<BR>C"}); }},
      {"key and value trimmed", File({"[#SUB]", "\t Text =  A b \t"}),
       [](auto& s) { EXPECT_EQ(Texts(s), Strings{"A b"}); }},
      {"an = before [# makes a key line", File({"[#SUB]", "Text=see [#SUB]", "Text==[#x"}),
       [](auto& s) { EXPECT_EQ(Texts(s), Strings{"see [#SUB]<BR>=[#x"}); }},
      {"a [# before the first = makes a head", File({"[#SUB]", "Text=A", "[#SUB] x=y", "Text=B"}),
       [](auto& s) { EXPECT_EQ(Texts(s), (Strings{"A", "B"})); }},
      {"[# from the third character is ignored", File({"[#SUB]", "Text=A", "  [#SUB]", "x [#SUB] Text=B"}),
       [](auto& s) { EXPECT_EQ(Texts(s), Strings{"A"}); }},
      {"[# at the second character is a head", File({"[#SUB]", "Text=A", " [#ACTION]", "Text=B"}),
       [](auto& s) {
         EXPECT_EQ(Texts(s), (Strings{"A", "B"}));
         EXPECT_EQ(s.Item(1).Status, kStatusAction);
       }},
      {"kinds from heads", File({"[#SCRIPT 1]", "[#action]", "[#DSUB]", "[#CLEAR]", "[#OTHER]", "[#x"}),
       [](auto& s) {
         std::vector<int> st;
         for (int32_t i = 0; i < s.Count(); ++i) st.push_back(s.Item(i).Status);
         // "[#SCRIPT 1]" and "[#x" name no kind and fall back to 0. A head with no keys below it
         // still makes an item.
         EXPECT_EQ(st, (std::vector<int>{0, 3, 1, 2, 4, 0}));
       }},
      {"heads in lines 1 and 2 are not seen", {"[#SUB]", "[#SUB]", "Text=A", "[#SUB]", "Text=B"},
       [](auto& s) { EXPECT_EQ(Texts(s), Strings{"B"}); }},
      {"keys before the first head are ignored", File({"Text=stray", "UID=4", "[#SUB]", "Text=A"}),
       [](auto& s) {
         EXPECT_EQ(Texts(s), Strings{"A"});
         // The stray UID must not wait for the next block and be given to its item.
         EXPECT_NE(s.Item(0).UID, 4);
       }},
      {"end line stops reading", File({"[#SUB]", "Text=A", "[#END", "[#SUB]", "Text=B"}),
       [](auto& s) { EXPECT_EQ(Texts(s), Strings{"A"}); }},
      {"last block without end line", File({"[#SUB]", "Text=A", "[#SUB]", "Text=B"}, false),
       [](auto& s) { EXPECT_EQ(Texts(s), (Strings{"A", "B"})); }},
      {"two lines only", {"[#SUB]", "Text=A"}, [](auto& s) { EXPECT_EQ(s.Count(), 0); }},
      {"no head", File({"Text=A", "UID=1"}), [](auto& s) { EXPECT_EQ(s.Count(), 0); }},
      {"short keys by three letters", File({"[#SUB]", "uid=5", "TIME=100", "Len=20", "comm=x"}),
       [](auto& s) {
         // Case does not matter, and neither does the rest of the word: "Len" and "comm" are
         // enough for Length and Comment.
         const TScriptItem& i = s.Item(0);
         EXPECT_EQ(i.UID, 5);
         EXPECT_EQ(i.Time, 100);
         EXPECT_EQ(i.Length, 20);
         EXPECT_EQ(i.Comment, "x");
       }},
      {"Timer sets Time", File({"[#SUB]", "Timer=7"}), [](auto& s) { EXPECT_EQ(s.Item(0).Time, 7); }},
      // Each spelling of a key is looked up once and then remembered: every block reads it the same.
      {"keys spelled anew in later blocks", File({"[#SUB]", "Tim=1", "text=A", "[#SUB]", "TIME=2", " Text =B",
                                                  "[#SUB]", "Time=3", "Line=C", "[#SUB]", "Tim=4", "text=D"}),
       [](auto& s) {
         // The times rise through the file, so sorting leaves the blocks in place and both lists
         // can be compared by position.
         std::vector<int32_t> times;
         for (int32_t i = 0; i < s.Count(); ++i) times.push_back(s.Item(i).Time);
         EXPECT_EQ(times, (std::vector<int32_t>{1, 2, 3, 4}));
         EXPECT_EQ(Texts(s), (Strings{"A", "B", "C", "D"}));
       }},
      {"Status key", File({"[#SUB]", "Status=d-text", "[#SUB]", "Status=bogus"}),
       [](auto& s) {
         // A known word overrides the kind the head gave. An unknown one leaves the head's kind
         // and, unlike an unreadable number, logs nothing.
         EXPECT_EQ(s.Item(0).Status, kStatusDText);
         EXPECT_EQ(s.Item(1).Status, kStatusText);
         EXPECT_TRUE(s.ErrorLog.empty());
       }},
      {"unknown keys and Format change nothing", File({"[#SUB]", "Format=Group", "Xy=1", "Level=3", "Text=A"}),
       [](auto& s) {
         EXPECT_EQ(s.Item(0).Format, std::nullopt);
         EXPECT_EQ(Texts(s), Strings{"A"});
         EXPECT_TRUE(s.ErrorLog.empty());
       }},
      {"locked block refuses later keys but text", File({"[#SUB]", "Locked=Y", "Invisible=Y", "Text=A", "BLOCK=b"}),
       [](auto& s) {
         // Locked takes effect from its own line on: Invisible=Y below it is refused, while Text
         // and BLOCK still change the text. BLOCK replaces the "A" set just before.
         const TScriptItem& i = s.Item(0);
         EXPECT_TRUE(i.Locked);
         EXPECT_FALSE(i.Invisible);
         EXPECT_EQ(i.Text, "Block Not Loaded: b");
       }},
      {"unreadable value logged, field kept", File({"[#SUB]", "UID=5", "Revision=x"}),
       [](auto& s) {
         // Revision keeps its 0, and the message can name UID 5 because that key was read before
         // the bad one.
         EXPECT_EQ(s.Item(0).Revision, 0);
         ASSERT_EQ(s.ErrorLog.size(), 1u);
         EXPECT_NE(s.ErrorLog[0].Text().find("Failed to Set Value (Revision)=\"x\" for ScriptItem (UID:5, Class:Current);"),
                   std::string::npos) << s.ErrorLog[0].Text();
       }},
      {"tabs leave the text", File({"[#SUB]", "Text=a\tb"}),
       [](auto& s) { EXPECT_EQ(Texts(s), Strings{"ab"}); }},
      {"sorted and completed", File({"[#SUB]", "Time=3000", "Text=c", "[#SUB]", "Time=1000", "Text=ab"}),
       [](auto& s) {
         EXPECT_EQ(Texts(s), (Strings{"ab", "c"}));
         // The first item has no length of its own and gets the gap to the next, 3000 - 1000 =
         // 2000. The last has no next item to measure against and gets 500.
         EXPECT_EQ(s.Item(0).Length, 2000);
         EXPECT_EQ(s.Item(1).Length, 500);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TScript s;
    test::ReadLines(s, "lnx", c.lines);
    c.check(s);
  }
}

// ScriptClass holds for items without a Class key wherever it stands: in the first case it comes
// after both heads, yet the first item is in Eng while the second keeps its own Jpn. Unlike other
// keys it is matched untrimmed, so " Eng" keeps its blank and "ScriptClass =" is not recognized.
TEST(LoadLNX, ClassesFromScriptClassAndClassKeys) {
  struct Case { const char* name; TStringList lines; Strings classes; };
  const Case cases[] = {
      {"ScriptClass anywhere", File({"[#SUB]", "Text=A", "[#SUB]", "Class=Jpn", "scriptclass=Eng"}), {"Eng", "Jpn"}},
      {"first ScriptClass, value untrimmed", {"ScriptClass= Eng", "x", "ScriptClass=Fra", "[#SUB]"}, {" Eng"}},
      {"none gives a default name", File({"[#SUB]", "[#SUB]", "Class=CC0"}), {"CC0", "CC0"}},
      {"empty ScriptClass gives a default name", File({"ScriptClass=", "[#SUB]"}), {"CC0"}},
      {"a blank before the = makes another key", File({"ScriptClass =Eng", "[#SUB]"}), {"CC0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TScript s;
    test::ReadLines(s, "lnx", c.lines);
    Strings got;
    for (int32_t i = 0; i < s.Count(); ++i) got.push_back(s.ClassNameOf(s.Item(i).Class));
    EXPECT_EQ(got, c.classes);
  }
}

// The second 40 is taken already and becomes 41, one above the highest so far. The later 3 is
// free, so it is kept and does not lower the counter: the next UID is 42. The Time keys hold the
// items in file order.
TEST(LoadLNX, RepeatedUIDGetsAFreshOneAndLastUIDRises) {
  TScript s;
  test::ReadLines(s, "lnx", File({"[#SUB]", "UID=40", "Time=1", "[#SUB]", "UID=40", "Time=2", "[#SUB]", "UID=3", "Time=3"}));
  ASSERT_EQ(s.Count(), 3);
  EXPECT_EQ(s.Item(0).UID, 40);
  EXPECT_EQ(s.Item(1).UID, 41);
  EXPECT_EQ(s.Item(2).UID, 3);
  EXPECT_EQ(s.NextUID(), 42);
}

// Reading adds to what the document holds, so the same UID in a second file collides with the
// first. The test asks only that the two differ.
TEST(LoadLNX, KeepsItemsOfTheDocumentAndAvoidsTheirUIDs) {
  TScript s;
  test::ReadLines(s, "lnx", File({"[#SUB]", "UID=1", "Text=first"}));
  test::ReadLines(s, "lnx", File({"[#SUB]", "UID=1", "Text=second"}));
  ASSERT_EQ(s.Count(), 2);
  EXPECT_NE(s.Item(0).UID, s.Item(1).UID);
}

// ---- Round trip -------------------------------------------------------------

// Every field varied, several classes, actors and groups.
class TRandomDocument {
 public:
  // The seed alone decides the document, so a failing seed can be run again. The standard fixes
  // the numbers of mt19937 but not those of the distributions or the shuffle, so another standard
  // library may build other documents from the same seed.
  explicit TRandomDocument(uint32_t seed) : Rng_(seed) {}

  void Fill(TScript& s) {
    for (const char* c : {"Eng", "Jpn", "\xd0\xf3\xf1"}) s.AddClass(c);
    for (const char* a : {"Bob", "Ann Lee", "#2"}) s.AddActor(a);
    for (const char* g : {"Signs", "Top"}) s.AddGroup(g);
    // There must be at least as many UIDs as the 40 items Fill can make. Shuffling them keeps the
    // UIDs from rising with the items.
    std::vector<int32_t> uids(200);
    std::iota(uids.begin(), uids.end(), 1000);  // above what AddItem hands out
    std::shuffle(uids.begin(), uids.end(), Rng_);
    const int n = Pick(0, 40);
    for (int k = 0; k < n; ++k) {
      auto item = s.NewItem();
      Vary(s, *item, uids[k]);
      s.AddItem(std::move(item));
    }
    // Sorting and completing before the document is saved puts the items in the order the reader
    // will leave them in, so that the test can pair them by position.
    s.NormalizeItems();
  }

 private:
  // Both ends are included and lo must not exceed hi, so a pick from a list goes up to its size
  // less one.
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(Rng_); }
  bool Coin() { return Pick(0, 1) == 1; }
  int32_t AnyInt() { return std::uniform_int_distribution<int32_t>(INT32_MIN, INT32_MAX)(Rng_); }

  // No blank or control character at either end, no line end, no TAB: the
  // format trims values and keeps one value on one line.
  std::string Text() {
    // The blank is in kInner only, so it never comes first or last, where trimming would take it.
    // The pieces put whole heads, "=" and tags inside a value, which must not be taken for
    // structure when read back.
    static const std::string kInner = "ab Z09=#<>[]/&;:.,-\xc0\xdf\xe0\xff";
    static const std::string kEnds = "ab=#<>[\xc0\xff";
    static const char* kPieces[] = {"<BR>", "[#SUB]", "[#", "=", "&nbsp;", "<i>", "#variant"};
    // This counts the first character and the pieces, not the final length: 1 already gives two
    // characters, since an end character is added last. An empty text is a case of its own, as the
    // reader then leaves the template's text.
    const int len = Pick(0, 12);
    if (len == 0) return {};
    std::string t(1, kEnds[Pick(0, int(kEnds.size()) - 1)]);
    for (int i = 1; i < len; ++i)
      t += Pick(0, 5) == 0 ? std::string(kPieces[Pick(0, 6)]) : std::string(1, kInner[Pick(0, int(kInner.size()) - 1)]);
    return t + kEnds[Pick(0, int(kEnds.size()) - 1)];
  }

  // Half of the values lie between 0 and two hours, a quarter are negative and a quarter are no
  // time at all. Length is drawn from here too, so negative lengths occur.
  int32_t Time() {
    switch (Pick(0, 3)) {
      case 0: return NoTimeValue;
      case 1: return Pick(-100000, -1);
      default: return Pick(0, 7200000);
    }
  }

  void Vary(const TScript& s, TScriptItem& i, int32_t uid) {
    // One item in five is added with -1 and gets its UID from AddItem.
    i.UID = Pick(0, 4) == 0 ? -1 : uid;
    i.Time = Time();
    i.Length = Time();
    i.Text = Pick(0, 9) == 0 ? "&nbsp;" : Text();
    // Classes count from 1, so Fill must add a class before it adds items. Actor and group may be
    // 0, which stands for none.
    i.Class = Pick(1, s.ClassCount);
    i.Actor = Pick(0, s.ActorCount);
    i.Flag = static_cast<uint8_t>(Pick(0, 3));
    i.Comment = Text();
    i.Status = static_cast<uint8_t>(Pick(0, 4));
    i.Group = Pick(0, s.GroupCount);
    i.Revision = Coin() ? 0 : AnyInt();
    if (Coin()) {
      // The days run from the first of January of year 1 to the last of December 9999, so the year
      // always fits the four digits it is written with.
      const int64_t day = std::uniform_int_distribution<int64_t>(-693593, 2958465)(Rng_);
      // Whole seconds only, because the date is written as hours, minutes and seconds; a finer
      // fraction could not come back equal.
      const double fraction = Pick(0, 86399) / 86400.0;
      // In a date before day 0 the fraction still counts the time of day, away from zero: day -2
      // at 6:00 is -2.25. Adding it would give -1.75, which is day -1 at 18:00.
      i.LastChanged = day < 0 ? double(day) - fraction : double(day) + fraction;
    }
    i.ElementNumber = Coin() ? 0 : AnyInt();
    if (Coin())
      for (size_t d = 0; d < i.NumericData.size(); ++d) i.NumericData[d] = Coin() ? 0 : AnyInt();
    // Generated items are not written, so the test has to leave them out before it pairs items.
    i.Generated = Pick(0, 4) == 0;
    i.Selected = Coin();
    i.Locked = Pick(0, 3) == 0;
    i.Invisible = Coin();
    i.Overlapping = Coin();
  }

  // Every pick advances this one generator, so adding, removing or moving a pick changes the rest
  // of the document for every seed.
  std::mt19937 Rng_;
};

// What reading back must give for each written field.
void ExpectReadBack(const TScript& src, const TScriptItem& w, const TScript& dst, const TScriptItem& r,
                    bool groupsKnown, bool lastRead) {
  EXPECT_EQ(r.UID, w.UID);
  EXPECT_EQ(r.Time, w.Time);
  // The last item read gets a duration when it has none, as the last one written did.
  if (w.Length != NoTimeValue && !(lastRead && w.Length < 0)) {
    // When generated items follow the last one written, that item was not the last of src and can
    // hold a negative length there, while the reader fills one in. A length of NoTimeValue is not
    // compared on any item.
    EXPECT_EQ(r.Length, w.Length);
  }
  // An empty text comes back as the placeholder of the template, not as an empty string.
  EXPECT_EQ(r.Text, w.Text.empty() ? dst.TemplateItem.Text : w.Text);
  // Names are compared and not numbers, because the reading document numbers classes and actors on
  // its own.
  EXPECT_EQ(dst.ClassNameOf(r.Class), src.ClassNameOf(w.Class));
  EXPECT_EQ(dst.ActorNameOf(r.Actor), src.ActorNameOf(w.Actor));
  EXPECT_EQ(r.Flag, w.Flag);
  EXPECT_EQ(r.Comment, w.Comment);
  EXPECT_EQ(r.Status, w.Status);
  if (groupsKnown) {
    EXPECT_EQ(dst.Groups[r.Group].Name, src.Groups[w.Group].Name);
  } else {
    EXPECT_EQ(r.Group, 0);  // a group name the document does not carry
  }
  EXPECT_EQ(r.Format, std::nullopt);
  EXPECT_EQ(r.Revision, w.Revision);
  // A date equal to the template's is not written, so the item read has the template date of its
  // own document, which need not equal that of src.
  if (w.LastChanged == src.TemplateItem.LastChanged) {
    EXPECT_EQ(r.LastChanged, dst.TemplateItem.LastChanged);
  } else {
    EXPECT_EQ(r.LastChanged, w.LastChanged);
  }
  EXPECT_EQ(r.ElementNumber, w.ElementNumber);
  EXPECT_EQ(r.NumericData, w.NumericData);
  EXPECT_FALSE(r.Generated);
  EXPECT_EQ(r.Selected, w.Selected);
  EXPECT_EQ(r.Locked, w.Locked);
  // Invisible and Overlapping follow Locked, which refuses them.
  EXPECT_EQ(r.Invisible, w.Invisible && !w.Locked);
  EXPECT_EQ(r.Overlapping, w.Overlapping && !w.Locked);
}

// Each document is read twice: into one that lacks its groups, where every group must fall to 0,
// and into one that was given them first.
TEST(LNXRoundTrip, RandomDocumentsGiveBackEveryWrittenField) {
  for (uint32_t seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TScript src;
    TRandomDocument(seed).Fill(src);
    const std::string text = Saved(src);
    for (bool groupsKnown : {false, true}) {
      auto read = [&](TScript& doc, const std::string& file) {
        if (groupsKnown)
          for (int g = 1; g <= src.GroupCount; ++g) doc.AddGroup(src.Groups[g].Name);
        test::ReadLines(doc, "lnx", SplitLines(file));
      };
      TScript dst;
      read(dst, text);
      // The pointers lead into src, which must not change while they are in use.
      std::vector<const TScriptItem*> written;
      for (int32_t i = 0; i < src.Count(); ++i)
        if (!src.Item(i).Generated) written.push_back(&src.Item(i));
      // This must stop the test on a mismatch, since the loop below takes items of dst by the
      // positions in written.
      ASSERT_EQ(dst.Count(), static_cast<int32_t>(written.size()));
      for (size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        ExpectReadBack(src, *written[i], dst, dst.Item(static_cast<int32_t>(i)), groupsKnown,
                       i + 1 == written.size());
      }
      // The streamed part runs only when the check fails, so front() is not called on an empty
      // log.
      EXPECT_TRUE(dst.ErrorLog.empty()) << dst.ErrorLog.front().Text();
      // What was read once is written back unchanged.
      const std::string again = Saved(dst);
      // The comparison starts from the second save because the first may differ rightly: its
      // ScriptCount includes generated items. With 10 items, 2 of them generated, it says 9, and
      // the document read from it says 7.
      TScript third;
      read(third, again);
      EXPECT_TRUE(SameText(again, Saved(third)));
    }
  }
}

// The whole file is compared byte for byte, line ends included, so any change to the layout the
// writer gives has to be made in canonical.lnx as well.
TEST(LNXRoundTrip, ReadingAndWritingAgainIsByteIdentical) {
  const std::string want = ReadFile(test::DataPath("lnx/canonical.lnx"));
  TScript s;
  test::ReadLines(s, "lnx", SplitLines(want));
  ASSERT_EQ(s.Count(), 5);
  EXPECT_TRUE(s.ErrorLog.empty());
  EXPECT_TRUE(SameText(want, Saved(s)));
}

TEST(LNXRoundTrip, SubRipCorpusThroughTheNativeFormat) {
  const std::string path = test::CorpusDir("srt/subtitleedit__auto_detect_windows-1251.srt");
  if (path.empty()) GTEST_SKIP() << "corpus not present";
  TScript src;
  test::ReadLines(src, "srt", SplitLines(ReadFile(path)), {"SRT0", 45000.25});
  // With no items both counts would be 0 and the loop would check nothing, so the test is skipped
  // rather than passed.
  if (src.Count() == 0) GTEST_SKIP() << "the SubRip reader reads nothing yet";
  TScript dst;
  test::ReadLines(dst, "lnx", SplitLines(Saved(src)));
  ASSERT_EQ(dst.Count(), src.Count());
  for (int32_t i = 0; i < src.Count(); ++i) {
    SCOPED_TRACE("item " + std::to_string(i));
    // Passing false for the last item too has its Length compared like the others, unless it is
    // NoTimeValue. No groups are added to dst, so each item must be in group 0.
    ExpectReadBack(src, src.Item(i), dst, dst.Item(i), false, false);
  }
}

}  // namespace
}  // namespace lanternix
