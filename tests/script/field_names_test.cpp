// Field names, key lookup, and every item field as text and back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "script/script.h"

namespace lanternix {
namespace {

// A day count the way a date and a whole-second time of day make one.
TDateTime Day(int64_t day, int h = 0, int m = 0, int s = 0) {
  // The time of day is made a whole number of milliseconds and divided once, because later tests
  // compare the doubles exactly. 6:00 gives 21600000 / 86400000 = 0.25.
  const double fraction = ((h * 60 + m) * 60 + s) * 1000 / 86400000.0;
  // Before day 0 the fraction is taken away, since it counts forward from midnight whatever the
  // sign: day -1 at 6:00 is -1.25, not -0.75.
  return day < 0 ? static_cast<double>(day) - fraction : static_cast<double>(day) + fraction;
}

// The table and the method differ on purpose at kFieldNone: FieldNames holds "None" there, while
// FieldName gives an empty text for it and for every number beyond.
TEST(FieldName, NamesFieldsUpToOverlappingAndNothingBeyond) {
  TScript s;
  EXPECT_EQ(s.FieldName(kFieldUID), "UID");
  EXPECT_EQ(s.FieldName(kFieldLastChanged), "LastChanged");
  EXPECT_EQ(s.FieldName(kFieldOverlapping), "Overlapping");
  EXPECT_EQ(s.FieldNames[kFieldNone], "None");
  EXPECT_EQ(s.FieldName(kFieldNone), "");
  EXPECT_EQ(s.FieldName(255), "");
  // Each real name must find its own field again, so no two fields may collide in the lookup. The
  // cast makes a failure print a number instead of a character.
  for (uint8_t f = 0; f < kFieldNone; ++f) EXPECT_EQ(s.FieldIndexOf(s.FieldName(f)), f) << int(f);
}

// Lookup ignores case and goes by the first three letters, so "Textual" is Text and "TIMER" is
// Time, while "Ti" is too short to match. "Line" is an alias that has to match whole: "Lines"
// finds nothing. The match starts at the beginning of the key, so "ScriptClass" does not reach
// Class.
TEST(FieldIndexOf, AliasesExactNamesAndThreeLetters) {
  struct Case { const char* key; uint8_t want; };
  const Case cases[] = {
      {"Text", kFieldText},       {"text", kFieldText},       {"LINE", kFieldText},
      {"line", kFieldText},       {"Textual", kFieldText},    {"Len", kFieldLength},
      {"Length", kFieldLength},   {"Comm", kFieldComment},    {"Comment", kFieldComment},
      {"Comments", kFieldComment}, {"uid", kFieldUID},        {"TIMER", kFieldTime},
      {"NUMERIC", kFieldNumericData}, {"lastchanged", kFieldLastChanged}, {"Loc", kFieldLocked},
      {"Non", kFieldNone},        {"None", kFieldNone},       {"Xy", kFieldNone},
      {"Ti", kFieldNone},         {"", kFieldNone},           {"Lines", kFieldNone},
      {"BLOCK", kFieldNone},      {"ScriptClass", kFieldNone},
  };
  TScript s;
  for (const auto& c : cases) EXPECT_EQ(int(s.FieldIndexOf(c.key)), int(c.want)) << c.key;
}

class FieldTextTest : public ::testing::Test {
 protected:
  // Gives fields values that differ from their defaults where it can, so a mix-up between two
  // fields shows. Class, actor and group are stored as the indexes returned by s, so the item
  // makes sense only together with this script.
  void SetUp() override {
    item = s.TemplateItem;
    item.UID = 42;
    item.Time = -1500;
    item.Length = 2000;
    item.Text = "one<BR>two";
    item.Class = s.AddClass("Eng");
    item.Actor = s.AddActor("Bob");
    item.Comment = "note";
    item.Status = kStatusAction;
    item.Group = s.AddGroup("Signs");
    item.Revision = 3;
    item.LastChanged = Day(46378, 14, 5, 9);
    item.ElementNumber = -7;
    // The last slot holds the largest int32, and the second is negative, to show that both print
    // in full.
    item.NumericData = {1, -2, 3, 0, 0, 0, 0, 0, 0, 2147483647};
    item.Selected = true;
  }
  TScript s;
  TScriptItem item;
};

TEST_F(FieldTextTest, GivesEachFieldsTextForm) {
  struct Case { uint8_t field; const char* want; };
  const Case cases[] = {
      {kFieldUID, "42"},       {kFieldTime, "-1500"},   {kFieldLength, "2000"},
      {kFieldText, "one<BR>two"}, {kFieldClass, "Eng"}, {kFieldActor, "Bob"},
      {kFieldFlag, ""},        {kFieldComment, "note"}, {kFieldStatus, "Action"},
      {kFieldGroup, "Signs"},  {kFieldFormat, "Project"}, {kFieldRevision, "3"},
      {kFieldLastChanged, "14:05:09 22.12.2026"},       {kFieldElementNumber, "-7"},
      {kFieldNumericData, "#1#-2#3#0#0#0#0#0#0#2147483647"},
      {kFieldGenerated, "N"},  {kFieldSelected, "Y"},   {kFieldLocked, "N"},
      {kFieldInvisible, "N"},  {kFieldOverlapping, "N"}, {kFieldNone, ""}, {200, ""},
  };
  // The remainder keeps the index of the failure label below 21 even for field number 200, which
  // gives 11.
  for (const auto& c : cases) EXPECT_EQ(s.FieldText(c.field, item), c.want) << s.FieldNames[c.field % 21];
}

// The flag text lists the set bits, each with its own #, with variant before wrong. Status 5 lies
// just past the last named status and gives an empty text.
TEST_F(FieldTextTest, FlagsStatusAndFormatVariants) {
  item.Flag = kFlagVariant | kFlagWrong;
  EXPECT_EQ(s.FieldText(kFieldFlag, item), "#variant#wrong");
  item.Flag = kFlagWrong;
  EXPECT_EQ(s.FieldText(kFieldFlag, item), "#wrong");
  item.Status = 5;
  EXPECT_EQ(s.FieldText(kFieldStatus, item), "");

  // The style's mere presence counts: a default-made one is enough to change the answer from
  // "Project" to "Group".
  s.Groups[item.Group].Formatting = TSubTextFormatting{};
  EXPECT_EQ(s.FieldText(kFieldFormat, item), "Group");
  // Takes the group style away again, so that the next answer can come from the class alone.
  s.Groups[item.Group].Formatting.reset();
  s.Classes[item.Class].Formatting = TSubTextFormatting{};
  EXPECT_EQ(s.FieldText(kFieldFormat, item), "Class");
  // Class 0 carries the project defaults, which are not a class style.
  item.Class = 0;
  EXPECT_EQ(s.FieldText(kFieldFormat, item), "Project");
}

TEST_F(FieldTextTest, StatusNamesComeFromTheStatusTextForms) {
  // Covers the status values 0 to 4; at() throws if the table of names is shorter than that.
  for (uint8_t st = 0; st < 5; ++st) {
    item.Status = st;
    EXPECT_EQ(s.FieldText(kFieldStatus, item), s.StatusNames.at(st));
  }
}

// Day 0 is 30.12.1899, and the years 1 to 9999 are the whole range: one day past either end gives
// an empty text, as do NaN, infinity and 1e300, which no integer day count could hold. Day 61 is
// 01.03.1900 because 1900 has no 29 February. A tenth of a millisecond before midnight rounds up
// into the next day, while 1.4 seconds drops to 1.
TEST(LastChangedText, FixedFormOnEveryDate) {
  struct Case { TDateTime value; const char* want; };
  const Case cases[] = {
      {0, "00:00:00 30.12.1899"},
      {Day(36526, 23, 59, 59), "23:59:59 01.01.2000"},
      {Day(36585, 9, 5, 1), "09:05:01 29.02.2000"},
      {Day(61), "00:00:00 01.03.1900"},
      {Day(-109512, 12), "12:00:00 29.02.1600"},
      {Day(-1, 6), "06:00:00 29.12.1899"},  // the fraction counts forward from midnight
      {Day(-693593), "00:00:00 01.01.0001"},
      {Day(2958465, 23, 59, 59), "23:59:59 31.12.9999"},
      {36526 + 1.4 / 86400, "00:00:01 01.01.2000"},       // a fraction of a second is dropped
      {36526 - 0.0001 / 86400, "00:00:00 01.01.2000"},    // rounded to the millisecond first
      {Day(2958466), ""},
      {Day(-693594), ""},
      {std::numeric_limits<double>::quiet_NaN(), ""},
      {std::numeric_limits<double>::infinity(), ""},
      {1e300, ""},
  };
  TScript s;
  TScriptItem item;
  for (const auto& c : cases) {
    item.LastChanged = c.value;
    EXPECT_EQ(s.FieldText(kFieldLastChanged, item), c.want) << c.value;
  }
}

// Reading is a little wider than writing: an hour of one digit is taken, though the written form
// has two. The results must equal Day's doubles exactly, including the negative one for
// 29.12.1899.
TEST(LastChangedText, ReadsBackWhatIsWrittenAndAOneDigitHour) {
  struct Case { const char* text; TDateTime want; };
  const Case cases[] = {
      {"14:05:09 22.12.2026", Day(46378, 14, 5, 9)},
      {"9:05:09 22.12.2026", Day(46378, 9, 5, 9)},
      {"06:00:00 29.12.1899", Day(-1, 6)},
      {"00:00:00 01.01.0001", Day(-693593)},
      {"23:59:59 31.12.9999", Day(2958465, 23, 59, 59)},
  };
  TScript s;
  for (const auto& c : cases) {
    TScriptItem item;
    EXPECT_TRUE(s.SetFieldText(kFieldLastChanged, c.text, item)) << c.text;
    EXPECT_EQ(item.LastChanged, c.want) << c.text;
  }
  // Success leaves no message in the log for any of the rows.
  EXPECT_TRUE(s.ErrorLog.empty());
}

TEST(LastChangedText, RandomWholeSecondValuesSurviveTextExactly) {
  // The fixed seed makes a failure repeat from run to run with the same library. The ranges cover
  // every day that has a text form and every second from 00:00:00 to 23:59:59.
  std::mt19937 rng(6);
  std::uniform_int_distribution<int64_t> day(-693593, 2958465);
  std::uniform_int_distribution<int> sec(0, 86399);
  TScript s;
  for (int i = 0; i < 2000; ++i) {
    const int t = sec(rng);
    TScriptItem item, back;
    // Splits the second of the day, so 3661 becomes 1 hour, 1 minute and 1 second.
    item.LastChanged = Day(day(rng), t / 3600, t / 60 % 60, t % 60);
    const std::string text = s.FieldText(kFieldLastChanged, item);
    // ASSERT ends the test at the first bad value, rather than reporting up to 2000 of them.
    ASSERT_TRUE(s.SetFieldText(kFieldLastChanged, text, back)) << text;
    ASSERT_EQ(back.LastChanged, item.LastChanged) << text;
  }
}

// The current time has a fraction of a second that the text cannot hold, so the value read back
// may differ from it by up to a second. The text itself must not change on a second trip.
TEST(LastChangedText, NowLosesOnlyItsFractionOfASecond) {
  TScript s;
  TScriptItem back;
  const TDateTime now = NowDateTime();
  TScriptItem item;
  item.LastChanged = now;
  ASSERT_TRUE(s.SetFieldText(kFieldLastChanged, s.FieldText(kFieldLastChanged, item), back));
  // The difference is in days; times 86400 it is in seconds.
  EXPECT_LE(std::abs(back.LastChanged - now) * 86400, 1.0);
  EXPECT_EQ(s.FieldText(kFieldLastChanged, back), s.FieldText(kFieldLastChanged, item));
}

// Sets one field from a text and checks what it became.
struct SetCase {
  uint8_t field;
  const char* text;
  // Gets the script as well as the item, because a class, actor or group is stored as an index and
  // its name has to be looked up there.
  std::function<void(const TScript&, const TScriptItem&)> check;
};

// Every row returns true, even where the text falls back to a default. A time that cannot be read
// becomes NoTimeValue, and an unknown group becomes 0, whereas an unknown class or actor is added
// to the script. Flags are found anywhere in the text, so "x#wrongy" sets wrong, but case counts.
// For the Y/N fields just a capital "Y" means true. Numeric data skips whatever stands before the
// first #, so "junk#4" puts 4 in the first slot.
TEST(SetFieldText, SetsEachFieldFromItsText) {
  const SetCase cases[] = {
      {kFieldUID, " -12", [](auto&, auto& i) { EXPECT_EQ(i.UID, -12); }},
      {kFieldTime, "00:00:01,5", [](auto&, auto& i) { EXPECT_EQ(i.Time, 1500); }},
      {kFieldTime, "1500", [](auto&, auto& i) { EXPECT_EQ(i.Time, 1500); }},
      {kFieldTime, "abc", [](auto&, auto& i) { EXPECT_EQ(i.Time, NoTimeValue); }},
      {kFieldLength, "-20", [](auto&, auto& i) { EXPECT_EQ(i.Length, -20); }},
      {kFieldText, " a=b [#SUB] ", [](auto&, auto& i) { EXPECT_EQ(i.Text, " a=b [#SUB] "); }},
      {kFieldComment, "", [](auto&, auto& i) { EXPECT_EQ(i.Comment, ""); }},
      {kFieldClass, "Eng", [](auto& s, auto& i) { EXPECT_EQ(s.ClassNameOf(i.Class), "Eng"); }},
      {kFieldClass, "Current", [](auto&, auto& i) { EXPECT_EQ(i.Class, 0); }},
      {kFieldActor, "Bob", [](auto& s, auto& i) { EXPECT_EQ(s.ActorNameOf(i.Actor), "Bob"); }},
      {kFieldActor, "N/A", [](auto&, auto& i) { EXPECT_EQ(i.Actor, 0); }},
      {kFieldFlag, "x#wrongy", [](auto&, auto& i) { EXPECT_EQ(i.Flag, kFlagWrong); }},
      {kFieldFlag, "#wrong#variant", [](auto&, auto& i) { EXPECT_EQ(i.Flag, 3); }},
      {kFieldFlag, "#Variant", [](auto&, auto& i) { EXPECT_EQ(i.Flag, 0); }},
      {kFieldStatus, "d-text", [](auto&, auto& i) { EXPECT_EQ(i.Status, kStatusDText); }},
      {kFieldStatus, "CLEAR", [](auto&, auto& i) { EXPECT_EQ(i.Status, kStatusClear); }},
      {kFieldGroup, "Signs", [](auto& s, auto& i) { EXPECT_EQ(i.Group, s.GroupIndexOf("Signs")); }},
      {kFieldGroup, "Unknown", [](auto&, auto& i) { EXPECT_EQ(i.Group, 0); }},
      {kFieldGroup, "signs", [](auto&, auto& i) { EXPECT_EQ(i.Group, 0); }},
      {kFieldRevision, "2147483647", [](auto&, auto& i) { EXPECT_EQ(i.Revision, 2147483647); }},
      {kFieldElementNumber, "-2147483648", [](auto&, auto& i) { EXPECT_EQ(i.ElementNumber, INT32_MIN); }},
      {kFieldNumericData, "#1#2#3",
       [](auto&, auto& i) { EXPECT_EQ(i.NumericData, (std::array<int32_t, 10>{1, 2, 3, 9, 9, 9, 9, 9, 9, 9})); }},
      {kFieldNumericData, "5",
       [](auto&, auto& i) { EXPECT_EQ(i.NumericData, (std::array<int32_t, 10>{5, 9, 9, 9, 9, 9, 9, 9, 9, 9})); }},
      {kFieldNumericData, "junk#4",
       [](auto&, auto& i) { EXPECT_EQ(i.NumericData, (std::array<int32_t, 10>{4, 9, 9, 9, 9, 9, 9, 9, 9, 9})); }},
      {kFieldNumericData, "#1#2#3#4#5#6#7#8#9#10#x#",  // reading stops after the tenth
       [](auto&, auto& i) { EXPECT_EQ(i.NumericData, (std::array<int32_t, 10>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10})); }},
      {kFieldGenerated, "Y", [](auto&, auto& i) { EXPECT_TRUE(i.Generated); }},
      {kFieldSelected, "y", [](auto&, auto& i) { EXPECT_FALSE(i.Selected); }},
      {kFieldInvisible, "Yes", [](auto&, auto& i) { EXPECT_FALSE(i.Invisible); }},
      {kFieldOverlapping, "Y", [](auto&, auto& i) { EXPECT_TRUE(i.Overlapping); }},
      {kFieldLocked, "Y", [](auto&, auto& i) { EXPECT_TRUE(i.Locked); }},
  };
  for (const auto& c : cases) {
    TScript s;
    // The group has to be there beforehand, since setting the field does not create one.
    s.AddGroup("Signs");
    TScriptItem item = s.TemplateItem;
    // Nines mark the slots a text leaves alone: "#1#2#3" changes the first three and the other
    // seven stay 9.
    item.NumericData.fill(9);
    EXPECT_TRUE(s.SetFieldText(c.field, c.text, item)) << s.FieldNames[c.field] << " " << c.text;
    c.check(s, item);
  }
}

TEST(SetFieldText, ChangesOnlyTheNamedField) {
  TScript s;
  TScriptItem item = s.TemplateItem;
  item.Revision = 4;
  // The format is worked out from the styles and not stored, so setting it does nothing, as with
  // kFieldNone and a number past the table. All three still return true.
  for (uint8_t f : {uint8_t{kFieldFormat}, uint8_t{kFieldNone}, uint8_t{255}}) {
    TScriptItem copy = item;
    EXPECT_TRUE(s.SetFieldText(f, "Group", copy));
    EXPECT_EQ(copy, item);
  }
  TScriptItem copy = item;
  ASSERT_TRUE(s.SetFieldText(kFieldText, "new", copy));
  // With the text put back, comparing the whole item shows whether anything else was touched.
  copy.Text = item.Text;
  EXPECT_EQ(copy, item);  // neither Revision nor LastChanged moves
}

// Setting flags adds bits to those already there. With both set, neither "#wrong" nor an empty
// text removes variant, so this field text cannot be used to reset flags.
TEST(SetFieldText, FlagBitsAreNeverCleared) {
  TScript s;
  TScriptItem item;
  item.Flag = kFlagVariant | kFlagWrong;
  EXPECT_TRUE(s.SetFieldText(kFieldFlag, "#wrong", item));
  EXPECT_EQ(item.Flag, kFlagVariant | kFlagWrong);
  EXPECT_TRUE(s.SetFieldText(kFieldFlag, "", item));
  EXPECT_EQ(item.Flag, kFlagVariant | kFlagWrong);
}

// "Dtext" lacks the hyphen of "D-Text" and so names no status. Unlike a number that fails to
// convert, this returns false and leaves the log empty.
TEST(SetFieldText, UnknownStatusIsRefusedWithoutAMessage) {
  TScript s;
  TScriptItem item = s.TemplateItem;
  const TScriptItem before = item;
  EXPECT_FALSE(s.SetFieldText(kFieldStatus, "Dtext", item));
  EXPECT_EQ(item, before);
  EXPECT_TRUE(s.ErrorLog.empty());
}

// The lock is tested before the field is looked at, so even kFieldNone is refused, which an
// unlocked item accepts without effect. Setting Locked to "N" is the way out, and has to come
// before any other change.
TEST(SetFieldText, LockedItemRefusesAllButLocked) {
  TScript s;
  TScriptItem item = s.TemplateItem;
  ASSERT_TRUE(s.SetFieldText(kFieldLocked, "Y", item));
  const TScriptItem locked = item;
  EXPECT_FALSE(s.SetFieldText(kFieldInvisible, "Y", item));
  EXPECT_FALSE(s.SetFieldText(kFieldText, "x", item));
  EXPECT_FALSE(s.SetFieldText(kFieldNone, "x", item));
  EXPECT_EQ(item, locked);
  EXPECT_TRUE(s.ErrorLog.empty());
  EXPECT_TRUE(s.SetFieldText(kFieldLocked, "N", item));
  EXPECT_TRUE(s.SetFieldText(kFieldInvisible, "Y", item));
  EXPECT_TRUE(item.Invisible);
}

// A number or date that does not read returns false, logs one message and leaves the item
// unchanged. Restoring matters most for numeric data: in "#1#x" the 1 has been read before the x
// fails. The bad inputs include 99999999999, which is past int32, an empty part between two #
// signs or after the last, a 29 February in 1900, and text after a complete date.
TEST(SetFieldText, ConversionFailureLogsAndRestoresTheItem) {
  struct Case { uint8_t field; const char* text; const char* name; };
  const Case cases[] = {
      {kFieldUID, "12a", "UID"},
      {kFieldUID, "99999999999", "UID"},
      {kFieldRevision, "", "Revision"},
      {kFieldElementNumber, "1.5", "ElementNumber"},
      {kFieldNumericData, "#1##3", "NumericData"},
      {kFieldNumericData, "#1#2#", "NumericData"},
      {kFieldNumericData, "", "NumericData"},
      {kFieldNumericData, "#1#x", "NumericData"},
      {kFieldLastChanged, "yesterday", "LastChanged"},
      {kFieldLastChanged, "24:00:00 01.01.2000", "LastChanged"},
      {kFieldLastChanged, "12:60:00 01.01.2000", "LastChanged"},
      {kFieldLastChanged, "12:00:00 30.02.2001", "LastChanged"},
      {kFieldLastChanged, "12:00:00 29.02.1900", "LastChanged"},
      {kFieldLastChanged, "12:00:00 1.1.2000", "LastChanged"},
      {kFieldLastChanged, "12:00:00 01.01.0000", "LastChanged"},
      {kFieldLastChanged, "12:00 01.01.2000", "LastChanged"},
      {kFieldLastChanged, "12:00:00 01.01.2000 extra text", "LastChanged"},
      {kFieldLastChanged, "12:00:00", "LastChanged"},
  };
  for (const auto& c : cases) {
    TScript s;
    TScriptItem item = s.TemplateItem;
    // The message names the item by its UID and class, so both get values that can be recognised
    // there.
    item.UID = 77;
    item.Class = s.AddClass("Eng");
    item.NumericData.fill(9);
    const TScriptItem before = item;
    EXPECT_FALSE(s.SetFieldText(c.field, c.text, item)) << c.text;
    EXPECT_EQ(item, before) << c.text;
    // One failure, one message; the ASSERT also guards the index below.
    ASSERT_EQ(s.ErrorLog.size(), 1u) << c.text;
    const std::string want = std::string(": Error: Failed to Set Value (") + c.name + ")=\"" + c.text +
                             "\" for ScriptItem (UID:77, Class:Eng);";
    EXPECT_NE(s.ErrorLog[0].Text().find(want), std::string::npos) << s.ErrorLog[0].Text();
  }
}

// A class index with no entry must not be used to look up a name. The message falls back to class
// 0, "Current", while the item keeps its own UID of -1.
TEST(SetFieldText, ClassBeyondTheTableNamesClassZeroInTheMessage) {
  TScript s;
  TScriptItem item = s.TemplateItem;
  item.Class = 5;
  EXPECT_FALSE(s.SetFieldText(kFieldUID, "x", item));
  ASSERT_EQ(s.ErrorLog.size(), 1u);
  EXPECT_NE(s.ErrorLog[0].Text().find("(UID:-1, Class:Current);"), std::string::npos) << s.ErrorLog[0].Text();
}

TEST(SetFieldText, AnErrorThatEscapesLeavesTheItemAsItWas) {
  TScript s;
  // Starts at 1 because entry 0, "Current", is already there; after the loop the table is full and
  // one more name makes AddClass throw.
  for (int i = 1; i <= kMaxTableEntry; ++i) s.AddClass("C" + std::to_string(i));
  TScriptItem item = s.TemplateItem;
  item.Class = 3;
  const TScriptItem before = item;
  // These errors pass through to the caller instead of returning false, and the item must still be
  // unchanged afterwards.
  EXPECT_THROW(s.SetFieldText(kFieldClass, "one too many", item), ETableFullError);
  EXPECT_EQ(item, before);
  // 999 hours are 3596400000 ms, beyond the int32 limit of 2147483647. Text that is no time at all
  // gives NoTimeValue instead of an exception.
  EXPECT_THROW(s.SetFieldText(kFieldTime, "999:00:00", item), EOverflowError);
  EXPECT_EQ(item, before);
}

}  // namespace
}  // namespace lanternix
