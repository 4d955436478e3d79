/*
 * Exercises the in-memory document: its item list, its tables of classes, actors and groups, its
 * numbering and its log. Items are made detached, then handed to AddItem, which gives them a class
 * and a number where they have none. NormalizeItems is run after the items are in, since it sorts
 * the whole list and derives missing lengths from later items. Entry 0 of each table is a built-in
 * default outside the counts, and lookups and styles fall back on it.
 */
#include <gtest/gtest.h>

#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

// Builds an item that is not yet in the document. Class 0 means none was chosen, which leaves the
// choice to AddItem; tests about classes pass a real index.
std::unique_ptr<TScriptItem> MakeItem(const TScript& s, int32_t time, int32_t length, const std::string& text,
                                      int32_t cls = 0) {
  auto item = s.NewItem();
  item->Time = time;
  item->Length = length;
  item->Text = text;
  item->Class = cls;
  return item;
}

TEST(Document, StartsWithEntryZeroOfEveryTable) {
  TScript s;
  EXPECT_EQ(s.Count(), 0);
  // Entry 0 exists in each table but is not counted, so a new document has counts of 0 and the
  // first added entry gets index 1.
  EXPECT_EQ(s.ClassCount + s.ActorCount + s.GroupCount, 0);
  EXPECT_EQ(s.StatusNames, (TStringList{"Text", "D-Text", "Clear", "Action", "Other"}));
  EXPECT_EQ(s.Classes[0].Name, "Current");
  EXPECT_EQ(s.Classes[0].DisplayName, "Project Defaults");
  EXPECT_EQ(s.ProjectDefaults().FontName, "MS Sans serif");
  EXPECT_EQ(s.ProjectDefaults().Colors, (std::vector<uint32_t>{0x00FFFF, 0x008080, 0xFF0000}));
  EXPECT_EQ(s.ProjectDefaults().HAlign, 1);
  EXPECT_EQ(s.ProjectDefaults().FontSize, 14);
  EXPECT_EQ(s.TemplateItem.Text, "No Script Loaded or Script Error");
  EXPECT_EQ(s.TemplateItem.Time, NoTimeValue);
  EXPECT_EQ(s.TemplateItem.Status, kStatusOther);
  EXPECT_EQ(s.TemplateItem.UID, -1);
  EXPECT_GT(s.TemplateItem.LastChanged, 40000.0);
}

// Clearing empties the list, tables, log and failure count, but keeps the project defaults and the
// last number given out: the item added afterwards is 2, not 1 again.
TEST(Document, ClearScriptKeepsDefaultsAndUIDs) {
  TScript s;
  s.AddItem(MakeItem(s, 0, 10, "a"));
  const int32_t g = s.AddGroup("Sign");
  s.Groups[g].Formatting = TSubTextFormatting{};
  s.ProjectDefaults().FontName = "Arial";
  s.LogError("x");
  s.LogFailure("y");
  s.ClearScript();
  EXPECT_EQ(s.Count(), 0);
  EXPECT_EQ(s.ClassCount + s.ActorCount + s.GroupCount, 0);
  EXPECT_TRUE(s.ErrorLog.empty());
  EXPECT_EQ(s.FailureCount, 0);
  EXPECT_EQ(s.Actors[0].Name, "N/A");
  EXPECT_EQ(s.Groups[0].Name, "MAIN");
  EXPECT_EQ(s.ProjectDefaults().FontName, "Arial");
  // The group slot comes back without the old style; numbers keep growing.
  EXPECT_EQ(s.AddGroup("Other"), 1);
  EXPECT_FALSE(s.Groups[1].Formatting);
  s.AddItem(MakeItem(s, 0, 10, "b"));
  EXPECT_EQ(s.Item(0).UID, 2);
}

TEST(Document, DeleteItemIgnoresIndexesOutside) {
  TScript s;
  s.AddItem(MakeItem(s, 0, 10, "a"));
  s.AddItem(MakeItem(s, 5, 10, "b"));
  // With two items, 2 is the first index past the end.
  s.DeleteItem(2);
  s.DeleteItem(-1);
  EXPECT_EQ(s.Count(), 2);
  s.DeleteItem(0);
  ASSERT_EQ(s.Count(), 1);
  EXPECT_EQ(s.Item(0).Text, "b");
}

TEST(Tables, AddItemAssignsClassUidAndDropsTabs) {
  TScript s;
  // No class exists yet, so adding the item also creates CC0 as class 1.
  s.AddItem(MakeItem(s, 0, 10, "a\tb\t"));
  EXPECT_EQ(s.ClassNameOf(1), "CC0");
  EXPECT_EQ(s.Item(0).Class, 1);
  EXPECT_EQ(s.Item(0).UID, 1);
  EXPECT_EQ(s.Item(0).Text, "ab");
  s.AddClass("SRT0");
  s.AddItem(MakeItem(s, 0, 10, "c"));
  // The item joins SRT0, the class added last, instead of CC0 or a newly made class.
  EXPECT_EQ(s.Item(1).Class, 2);
  s.AddItem(nullptr);
  EXPECT_EQ(s.Count(), 2);
}

// Names are compared with case, and adding a known name returns its index. Entry 0 differs by
// call: AddClass finds "Current" at 0, while ClassIndexOf answers -1 for it, and GroupIndexOf
// answers 0 for an unknown name.
TEST(Tables, FindOrAddByExactName) {
  TScript s;
  EXPECT_EQ(s.AddClass("Current"), 0);
  EXPECT_EQ(s.AddActor("N/A"), 0);
  EXPECT_EQ(s.AddGroup("MAIN"), 0);
  EXPECT_EQ(s.AddClass("SRT0"), 1);
  // The display name is the name with the index appended.
  EXPECT_EQ(s.Classes[1].DisplayName, "SRT0_1");
  EXPECT_EQ(s.AddClass("srt0"), 2);
  EXPECT_EQ(s.AddClass("SRT0"), 1);
  EXPECT_EQ(s.ClassIndexOf("srt0"), 2);
  EXPECT_EQ(s.ClassIndexOf("Current"), -1);
  EXPECT_EQ(s.GroupIndexOf("nope"), 0);
  EXPECT_EQ(s.ClassNameOf(9), "Current");
  EXPECT_EQ(s.ActorNameOf(9), "N/A");
}

// The limit of 200 leaves out entry 0. A full table refuses only new names; a name already in it
// is still found.
TEST(Tables, The201stEntryIsRefused) {
  TScript s;
  for (int i = 1; i <= 200; ++i) {
    s.AddClass("C" + std::to_string(i));
    s.AddActor("A" + std::to_string(i));
    s.AddGroup("G" + std::to_string(i));
  }
  EXPECT_TRUE(test::Raises<ETableFullError>([&] { s.AddClass("one more"); }, "one more"));
  EXPECT_TRUE(test::Raises<ETableFullError>([&] { s.AddActor("one more"); }, "actors"));
  EXPECT_TRUE(test::Raises<ETableFullError>([&] { s.AddGroup("one more"); }, "groups"));
  EXPECT_EQ(s.ClassCount, 200);
  EXPECT_EQ(s.AddClass("C200"), 200);
  // With the table full there is no room for CC0, so the name of an existing class is given.
  EXPECT_EQ(s.DefaultClassName(), "C1");
}

TEST(Tables, DefaultClassNameTakesTheLowestFreeNumber) {
  TScript s;
  EXPECT_EQ(s.DefaultClassName(), "CC0");
  s.AddClass("CC1");
  s.AddClass("CC0");
  EXPECT_EQ(s.DefaultClassName(), "CC2");
  TScript t;
  t.AddClass("CC0");
  t.AddClass("CC2");
  EXPECT_EQ(t.DefaultClassName(), "CC1");
}

TEST(Tables, UIDInUseRaisesLastUID) {
  TScript s;
  s.LastUID = 10;
  // The question has a side effect: asking about 1000 while LastUID is 10 answers no but raises
  // LastUID to 1000. NextUID then takes 1001, and the added item gets 1002.
  EXPECT_FALSE(s.UIDInUse(1000));
  EXPECT_EQ(s.NextUID(), 1001);
  s.AddItem(MakeItem(s, 0, 1, "a"));
  EXPECT_TRUE(s.UIDInUse(1002));
  EXPECT_FALSE(s.UIDInUse(5));
}

// The UIDs in use follow the list through deleting, clearing and repeats.
TEST(Tables, UIDInUseFollowsTheList) {
  TScript s;
  for (int32_t uid : {3, 3, 7}) {
    auto item = MakeItem(s, 0, 1, "a");
    item->UID = uid;
    s.AddItem(std::move(item));
  }
  // Puts LastUID above all three numbers, so the answers below must come from the items listed,
  // not from a number being higher than the last one given.
  s.LastUID = 10;
  s.DeleteItem(0);
  EXPECT_TRUE(s.UIDInUse(3));  // the other item numbered 3 is still listed
  s.DeleteItem(0);
  EXPECT_FALSE(s.UIDInUse(3));
  EXPECT_TRUE(s.UIDInUse(7));
  s.ClearScript();
  EXPECT_FALSE(s.UIDInUse(7));
  s.AddItem(MakeItem(s, 0, 1, "numbered on adding"));
  EXPECT_TRUE(s.UIDInUse(s.Item(0).UID));
}

// The arguments are value, start and length, so 5 with length 5 covers 5 to 10. In the last case
// the end passes INT32_MAX; computed in 32 bits it would come out negative and the value would be
// refused.
TEST(Tables, InRangeIncludesBothEnds) {
  EXPECT_TRUE(TScript::InRange(5, 5, 0));
  EXPECT_FALSE(TScript::InRange(11, 5, 5));
  EXPECT_TRUE(TScript::InRange(10, 5, 5));
  EXPECT_TRUE(TScript::InRange(INT32_MAX, INT32_MAX - 1, 5));  // no wrap-around
}

// The style is taken from the group, else the class, else the project defaults. A class or group
// without formatting of its own is passed over, and so is a group index outside the table.
TEST(Tables, ResolveFormattingPrefersGroupThenClass) {
  TScript s;
  auto item = MakeItem(s, 0, 1, "a");
  s.AddItem(std::move(item));
  TScriptItem& i = s.Item(0);
  TSubTextFormatting style;
  s.ResolveFormatting(i, style);
  EXPECT_EQ(style, s.ProjectDefaults());
  s.Classes[1].Formatting = TSubTextFormatting{};
  s.Classes[1].Formatting->FontName = "Class";
  s.ResolveFormatting(i, style);
  EXPECT_EQ(style.FontName, "Class");
  i.Group = s.AddGroup("G");
  s.Groups[i.Group].Formatting = TSubTextFormatting{};
  s.Groups[i.Group].Formatting->FontName = "Group";
  s.ResolveFormatting(i, style);
  EXPECT_EQ(style.FontName, "Group");
  TScriptItem unnumbered = i;
  // The copy still has its class and styled group, yet without a number it gets the project
  // defaults.
  unnumbered.UID = -1;
  s.ResolveFormatting(unnumbered, style);
  EXPECT_EQ(style.FontName, s.ProjectDefaults().FontName);
  i.Group = 999;
  s.ResolveFormatting(i, style);
  EXPECT_EQ(style.FontName, "Class");
}

// Sorting comes first, since a missing length is the gap to the next item: 2000 - 1000 for the
// first and 3000 - 2000 for the second. The third has a length of its own and keeps it.
TEST(NormalizeItems, SortsAndFillsDurationsPerClass) {
  TScript s;
  s.AddClass("A");
  s.AddItem(MakeItem(s, 3000, 700, "third", 1));
  s.AddItem(MakeItem(s, 1000, -1, "first", 1));
  s.AddItem(MakeItem(s, 2000, NoTimeValue, "second", 1));
  s.NormalizeItems();
  ASSERT_EQ(s.Count(), 3);
  EXPECT_EQ(s.Item(0).Text, "first");
  EXPECT_EQ(s.Item(0).Length, 1000);
  EXPECT_EQ(s.Item(1).Length, 1000);
  EXPECT_EQ(s.Item(2).Length, 700);
}

// The next item must be of the same class and start later. Both items at 1000 therefore skip each
// other, which would give length 0, and the B item at 2000, and end at 5000.
TEST(NormalizeItems, SkipsOtherClassesAndEqualTimes) {
  TScript s;
  s.AddClass("A");
  s.AddClass("B");
  s.AddItem(MakeItem(s, 1000, -1, "a1", 1));
  s.AddItem(MakeItem(s, 2000, 10, "b", 2));
  s.AddItem(MakeItem(s, 1000, -1, "a1 again", 1));
  s.AddItem(MakeItem(s, 5000, 10, "a2", 1));
  s.AddItem(MakeItem(s, 6000, 10, "b2", 2));
  s.NormalizeItems();
  EXPECT_EQ(s.Item(0).Length, 4000);
  EXPECT_EQ(s.Item(1).Length, 4000);
}

// 50 ms a visible character: letters, not the bytes UTF-8 spends on them.
TEST(ReadingLength, CountsVisibleCharacters) {
  // Each of the other texts shows 12 characters, so 12 * 50 = 600. The empty one gets the least
  // length, 500, which also holds for texts under 10 characters.
  const std::pair<const char*, int32_t> kTexts[] = {
      {"", 500},
      {"Hello, world", 600},
      {"Привет, мир!", 600},
      {"<i>日本語の字幕です</i><BR>🎬 ok", 600},  // tags are not shown
  };
  for (const auto& [text, want] : kTexts) EXPECT_EQ(TScript::ReadingLength(text), want) << text;
}

// After sorting, the order is "a last", "b", "a kept", "list last". An item with no later one of
// its class gets a length from its text: "list last" has 9 characters, 450 ms, raised to 500. A
// length of -1 counts as missing, but -40 does not.
TEST(NormalizeItems, LastItemOfEveryClassGetsALength) {
  TScript s;
  s.AddClass("A");
  s.AddClass("B");
  s.AddItem(MakeItem(s, 1000, NoTimeValue, "a last", 1));
  s.AddItem(MakeItem(s, 2000, -40, "a kept", 1));
  s.AddItem(MakeItem(s, 1500, NoTimeValue, "b", 2));
  s.AddItem(MakeItem(s, 3000, NoTimeValue, "list last", 2));
  s.NormalizeItems();
  EXPECT_EQ(s.Item(0).Length, 2000 - 1000);  // ended by the later item of its class
  EXPECT_EQ(s.Item(1).Length, 1500);
  EXPECT_EQ(s.Item(2).Length, -40);          // a length of its own is not replaced
  EXPECT_EQ(s.Item(3).Length, 500);
  TScript t;
  t.AddClass("A");
  t.AddClass("B");
  t.AddItem(MakeItem(t, 1000, NoTimeValue, "only A", 1));
  t.AddItem(MakeItem(t, 2000, NoTimeValue, "B", 2));
  t.NormalizeItems();
  EXPECT_EQ(t.Item(0).Length, 500);  // no later A item: it would have no end at all
}

TEST(NormalizeItems, LastItemLengthFromVisibleCharacters) {
  struct Case {
    const char* text;
    int32_t want;
  } cases[] = {{"ab", 500}, {"12345678901234567890", 1000}, {"<i>12345678901234567890</i>", 1000}};
  for (const auto& c : cases) {
    TScript s;
    // An item without a time still gets a length, as this needs only its text.
    s.AddItem(MakeItem(s, NoTimeValue, -1, c.text));
    s.NormalizeItems();
    EXPECT_EQ(s.Item(0).Length, c.want) << c.text;
  }
}

struct TNbspCase {
  const char* text;
  const char* want;
  uint8_t status;
};

// A text of nothing but &nbsp; and blanks shrinks to a single &nbsp; and marks a clear. Elsewhere
// a run holding at least one &nbsp; becomes one blank, while plain double blanks, as before the c,
// stay. A lone &nbsp; inside tags is left as it is and clears nothing.
const TNbspCase kNbspCases[] = {
    {"&nbsp;", "&nbsp;", kStatusClear},
    {" &nbsp;\t", "&nbsp;", kStatusClear},
    {"&nbsp;&nbsp;", "&nbsp;", kStatusClear},
    {"Go,&nbsp;then,", "Go, then,", kStatusText},
    // A run of them and blanks is one blank.
    {"a&nbsp;&nbsp;b", "a b", kStatusText},
    {"a &nbsp; &nbsp;b  c", "a b  c", kStatusText},
    {"&nbsp;a", " a", kStatusText},
    {"<i>&nbsp;</i>", "<i>&nbsp;</i>", kStatusText},
    {"<i>a</i>&nbsp;b", "<i>a</i> b", kStatusText},
    {"&amp;nbsp;", "&amp;nbsp;", kStatusText},
    // HTML spells it in lower case; other spellings are left as they are.
    {"a&NBSP;b", "a&NBSP;b", kStatusText},
};

TEST(NormalizeItems, NbspInsideATextIsABlankAloneItClears) {
  for (const auto& c : kNbspCases) {
    TScript s;
    auto item = MakeItem(s, 0, 10, c.text);
    // Set beforehand so that the table can tell an item left alone from one turned into a clear.
    item->Status = kStatusText;
    s.AddItem(std::move(item));
    s.NormalizeItems();
    EXPECT_EQ(s.Item(0).Text, c.want) << c.text;
    EXPECT_EQ(s.Item(0).Status, c.status) << c.text;
  }
}

TEST(NormalizeItems, NumbersMarksClearsAndOrdersEqualTimesByUid) {
  TScript s;
  auto a = MakeItem(s, 100, 1, "&nbsp;");
  auto b = MakeItem(s, 100, 1, "&NBSP;");
  // AddItem keeps a number set beforehand and does not raise LastUID for it, which is why the next
  // item gets 1. NormalizeItems brings LastUID up to 50.
  a->UID = 50;
  s.AddItem(std::move(a));
  s.AddItem(std::move(b));  // numbered 1 on adding
  s.AddItem(MakeItem(s, NoTimeValue, 1, "untimed"));
  s.NormalizeItems();
  // Items without a time sort to the front. Of the two at 100, number 1 precedes number 50
  // although it was added later.
  EXPECT_EQ(s.Item(0).Text, "untimed");
  EXPECT_EQ(s.Item(1).Text, "&NBSP;");
  EXPECT_EQ(s.Item(1).Status, kStatusOther);
  EXPECT_EQ(s.Item(2).Status, kStatusClear);
  EXPECT_EQ(s.LastUID, 50);
}

TEST(Log, LinesStartWithTimeOfDay) {
  TScript s;
  s.LogError("bad");
  s.LogWarning("odd");
  ASSERT_EQ(s.ErrorLog.size(), 2u);
  for (const std::string& line : test::LogTexts(s.ErrorLog)) {
    ASSERT_GE(line.size(), 8u);
    EXPECT_TRUE(isdigit(line[0]) && isdigit(line[1]) && line[2] == ':' && line[5] == ':') << line;
  }
  // The time of day, HH:MM:SS, fills the first 8 characters and changes from run to run, so only
  // the rest is compared exactly.
  EXPECT_EQ(s.ErrorLog[0].Text().substr(8), ": Error: bad");
  EXPECT_EQ(s.ErrorLog[1].Text().substr(8), ": Warning: odd");
  // An empty list gives 0, not NoTimeValue.
  EXPECT_EQ(s.LastItemTime(), 0);
}

}  // namespace
}  // namespace lanternix
