// The corpus's EBU STL files read against what their references assert: the
// IRT schematron files (decoded GSI and TTI fields), astisub's and ttconv's
// test assertions. Each check names the value it takes from the reference,
// and the reference must hold it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "formats/registry.h"
#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

// The item that the reference's n-th TTI block (from 1) starts, blocks of
// one subtitle and user data counted as the file holds them.
const TScriptItem* ItemNumbered(const TScript& s, int32_t number) {
  for (int32_t i = 0; i < s.Count(); ++i)
    if (s.Item(i).ElementNumber == number) return &s.Item(i);
  return nullptr;
}

std::string TextNumbered(const TScript& s, int32_t number) {
  const TScriptItem* item = ItemNumbered(s, number);
  return item ? StripTags(item->Text) : "<none>";
}

struct TCorpusCase {
  const char* file;
  const char* reference;  // its kind
  const char* asserted;   // what the reference asserts, as it writes it
  std::function<void(const TScript&)> check;
};

const TCorpusCase kCases[] = {
    {"astisub__example-in-nonzero-offset.stl", "astisub-test.go.txt", "firstStart := 99 * time.Second",
     // TCP is 10:00:00:00 and the first subtitle 00:01:39:00: the codes are read as they stand.
     [](const TScript& s) { EXPECT_EQ(s.Item(0).Time, 99000); }},
    {"astisub__example-opn-in.stl", "astisub-test.go.txt", "Language:               astisub.LanguageEnglish",
     [](const TScript& s) {
       EXPECT_EQ(s.Classes[static_cast<size_t>(s.Item(0).Class)].Lang, "en");
       EXPECT_EQ(s.Title, "");
       EXPECT_EQ(s.Count(), 5);
       EXPECT_EQ(s.Item(1).Text, "<i>TEST ÆæØøÅå</i><BR><i>#123&\"@!?`++?'*$£-§§</i>");
     }},
    {"scf__requirement-0166-003.stl", "scf-schematron.sch", "'ìúâãāăȧëåçḇőęžJ́'",
     // ttconv gives U+FFFD for ȧ, ḇ and J́, which have a letter and a mark but no character of their own.
     [](const TScript& s) { EXPECT_EQ(TextNumbered(s, 2), "ìúâãāăȧëåçḇőęžJ́"); }},
    {"scf__requirement-0171-002.stl", "scf-schematron.sch", "normalize-space(.) = '©'",
     [](const TScript& s) { EXPECT_EQ(s.Title, "©"); }},
    {"scf__requirement-0171-004.stl", "scf-schematron.sch", "normalize-space(.) = 'Û'",
     [](const TScript& s) { EXPECT_EQ(s.Title, "Û"); }},
    {"scf__requirement-0208-002.stl", "scf-schematron.sch", "normalize-space(.) = 'Block_00Block_FF'",
     // The user-data block between them (EBN FE) holds no text of the subtitle.
     [](const TScript& s) {
       EXPECT_EQ(s.Count(), 3);
       EXPECT_EQ(TextNumbered(s, 2), "Block_00Block_FF");
     }},
    {"scf__requirement-0214-002.stl", "scf-schematron.sch", "normalize-space(.) = '01'",
     // ttconv shows the comment block as a subtitle; it is not one.
     [](const TScript& s) {
       ASSERT_NE(ItemNumbered(s, 2), nullptr);
       EXPECT_EQ(ItemNumbered(s, 2)->Status, kStatusOther);
       EXPECT_EQ(ItemNumbered(s, 2)->Comment, "STL: Comment");
       EXPECT_EQ(ItemNumbered(s, 1)->Status, kStatusText);
     }},
    {"scf__requirement-0218-003.stl", "scf-schematron.sch", "text() = 'ت'",
     [](const TScript& s) { EXPECT_EQ(TextNumbered(s, 3), "ت"); }},
    {"scf__requirement-0218-005.stl", "scf-schematron.sch", "text() = 'ש'",
     [](const TScript& s) { EXPECT_EQ(TextNumbered(s, 3), "ש"); }},
    {"scf__requirement-0247-001.stl", "scf-schematron.sch", "'NewBackground'",
     // Magenta (05), new background (1D), black (00): black text on magenta.
     [](const TScript& s) {
       ASSERT_NE(ItemNumbered(s, 2), nullptr);
       EXPECT_EQ(ItemNumbered(s, 2)->Text, "<c.black.bg_magenta.double_height>Black on Magenta</c>");
     }},
    {"ttconv__sandflow_cumulative_set.stl", "ttconv-test.py.txt", "\"Not part of cumulative set.\"",
     [](const TScript& s) {
       ASSERT_EQ(s.Count(), 5);
       const char* texts[] = {"Not part of cumulative set.", "1", "2", "3", "4"};
       for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(StripTags(s.Item(i).Text), texts[i]);
       // The set's blocks stay up together, to the end of the set.
       for (int32_t i = 1; i < 5; ++i) EXPECT_EQ(s.Item(i).Time + s.Item(i).Length, 7000);
     }},
    {"ttconv__sandflow_overlapping_tti.stl", "ttconv-test.py.txt", "\"Subtitle Two\"",
     // ttconv moves the second start to the first end (5 s) to keep one
     // subtitle on the screen; the document holds overlaps, so it stays at 3 s.
     [](const TScript& s) {
       ASSERT_EQ(s.Count(), 2);
       EXPECT_EQ(s.Item(0).Text, "Subtitle One");
       EXPECT_EQ(s.Item(0).Time, 1000);
       EXPECT_EQ(s.Item(0).Length, 4000);
       EXPECT_EQ(s.Item(1).Text, "Subtitle Two");
       EXPECT_EQ(s.Item(1).Time + s.Item(1).Length, 7000);
     }},
    {"ttconv__sandflow_vp20_2_newlines.stl", "ttconv-test.py.txt", "test_vp20_2_newlines",
     // Two breaks between double-height rows are one line break; row 20 is at the bottom.
     [](const TScript& s) {
       ASSERT_EQ(s.Count(), 1);
       EXPECT_EQ(s.Item(0).Text, "<c.yellow.double_height>This is row 20</c><BR><c.yellow.double_height>This is row 22</c>");
       EXPECT_FALSE(s.Item(0).Format.has_value());
     }},
};

TEST(EBUSTLCorpus, ReadsEachFileAsItsReferencesSay) {
  const auto files = test::CorpusFiles("stl");
  if (files.empty()) GTEST_SKIP() << "the corpus is absent";
  for (const auto& entry : files) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    const auto c = std::find_if(std::begin(kCases), std::end(kCases), [&](const TCorpusCase& k) { return name == k.file; });
    ASSERT_NE(c, std::end(kCases)) << "no check for this file";
    const std::string reference = test::CorpusReference(entry.path().string(), c->reference);
    ASSERT_FALSE(reference.empty()) << c->reference;
    EXPECT_NE(test::ReadFile(reference).find(c->asserted), std::string::npos) << c->asserted;
    TScript s;
    ReadScriptBytes(test::Format("stl"), s, test::ReadFile(entry.path().string()), {});
    EXPECT_EQ(s.FailureCount, 0);
    ASSERT_GT(s.Count(), 0);
    c->check(s);
  }
}

}  // namespace
}  // namespace lanternix
