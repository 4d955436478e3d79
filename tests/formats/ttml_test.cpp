// The TTML reader: times, containers, content, styles and places in small
// documents; what it refuses; and every corpus file's reading against the
// presentation times two TTML players give for it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "formats/peer_entries.h"
#include "formats/ttml.h"
#include "script/placement.h"
#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

// Checks the TTML reader and writer on small documents and on a corpus of files. Doc completes
// kHead, which stops inside the start tag of tt, and ReadItems reads the result and gives each
// item as a string of start, end and text, so comparing two lists checks count, order, times and
// texts at once. The corpus tests compare our readings with reference files, allowing 1 ms, and
// are skipped without a corpus. The writer tests build TTML from a script and read it back, with
// our reader and with ttconv.
constexpr const char* kHead =
    R"(<tt xmlns="http://www.w3.org/ns/ttml" xmlns:tts="http://www.w3.org/ns/ttml#styling" )"
    R"(xmlns:ttp="http://www.w3.org/ns/ttml#parameter" xmlns:ttm="http://www.w3.org/ns/ttml#metadata" )";

// A document of kHead, the root's extra attributes, and the inside of tt.
std::string Doc(const std::string& rootAttributes, const std::string& inside) {
  return std::string(kHead) + rootAttributes + ">" + inside + "</tt>";
}

// "start-end text", the text as the document holds it.
std::vector<std::string> Items(const TScript& s) {
  std::vector<std::string> items;
  for (int32_t k = 0; k < s.Count(); ++k) {
    const TScriptItem& item = s.Item(k);
    items.push_back(std::to_string(item.Time) + "-" + std::to_string(item.Time + item.Length) + " " + item.Text.str());
  }
  return items;
}

std::vector<std::string> ReadItems(const std::string& text) {
  TScript s;
  test::Read(s, "ttml", text, {"TTML0"});
  return Items(s);
}

struct TReadCase {
  const char* name;
  const char* root;
  const char* inside;
  // In order of start time, which need not be the order in the document.
  std::vector<std::string> want;
};

const TReadCase kTimes[] = {
    {"offset units", "", R"(<body><div>
       <p begin="1.5s" end="2500ms">a</p><p begin="0.05m" dur="0.001h">b</p>
       <p begin="30f" dur="15f">c</p><p begin="2t" end="3t">d</p></div></body>)",
     {"1000-1500 c", "1500-2500 a", "2000-3000 d", "3000-6600 b"}},
    {"clock times with fractions and frames", R"(ttp:frameRate="25")",
     R"(<body><p begin="00:00:01.25" end="00:00:02:12">a</p><p begin="00:01:00:05" end="00:01:01">b</p></body>)",
     {"1250-2480 a", "60200-61000 b"}},
    {"frame rate multiplier exact", R"(ttp:frameRate="30" ttp:frameRateMultiplier="1000 1001")",
     R"(<body><p begin="30f" end="01:00:00:300">a</p></body>)", {"1001-3610010 a"}},
    {"sub-frames", R"(ttp:frameRate="25" ttp:subFrameRate="2")",
     R"(<body><p begin="00:00:00:01.1" end="1s">a</p></body>)", {"60-1000 a"}},
    {"tick rate, and its default from the frame rate", R"(ttp:frameRate="10")",
     R"(<body><p begin="5t" end="20t">a</p></body>)", {"500-2000 a"}},
    {"times relative to the parent, clipped by it", "",
     R"(<body begin="10s"><div begin="1s" end="5s"><p begin="1s" end="10s">a</p></div></body>)",
     {"12000-15000 a"}},
    {"an untimed element lasts as its parent", "",
     R"(<body><div begin="2s" end="4s"><p>a</p></div></body>)", {"2000-4000 a"}},
    {"seq children one after another", "",
     R"(<body><div timeContainer="seq" begin="1s"><p dur="1s">a</p><p begin="1s" dur="2s">b</p></div></body>)",
     {"1000-2000 a", "3000-5000 b"}},
    {"timed spans split the paragraph", "",
     R"(<body><p begin="0s" end="10s"><span end="4s">one</span> <span begin="5s">two</span></p></body>)",
     {"0-4000 one", "5000-10000 two"}},
    {"a time that does not read leaves that element out", "",
     R"(<body><p begin="soon" end="2s">a</p><p begin="1s" end="2s">b</p></body>)", {"1000-2000 b"}},
};

// The less-than sign stays an entity in the item's text, so it cannot be taken for a tag, while
// the ampersand is decoded. Style "it" inherits bold from "base", but the span's own normal weight
// wins, which leaves italics alone. Italics on both the paragraph and its span give one pair of
// tags, not two.
const TReadCase kContent[] = {
    {"blanks collapse and trim around breaks", "",
     "<body><p begin=\"0s\" end=\"1s\">\n   one \t two  <br/>  three\n </p></body>", {"0-1000 one two<BR>three"}},
    {"xml:space preserve keeps blanks and line ends", "",
     "<body><p xml:space=\"preserve\" begin=\"0s\" end=\"1s\">a  b\nc</p></body>", {"0-1000 a  b<BR>c"}},
    {"angle brackets stay text", "", "<body><p begin=\"0s\" end=\"1s\">1 &lt; 2 &amp; 3</p></body>",
     {"0-1000 1 &lt; 2 & 3"}},
    {"referential styles chain, inline ones win", "",
     R"(<head><styling><style xml:id="base" tts:fontWeight="bold"/>
        <style xml:id="it" style="base" tts:fontStyle="italic"/></styling></head>
        <body><p begin="0s" end="1s"><span style="it" tts:fontWeight="normal">a</span>
        <span tts:textDecoration="underline" tts:color="#FF0000">b</span></p></body>)",
     {R"(0-1000 <i>a</i> <u><font color="#FF0000">b</font></u>)"}},
    {"a style set on the paragraph wraps its text", "",
     R"(<body><p begin="0s" end="1s" tts:fontStyle="italic">a<span tts:fontStyle="italic">b</span></p></body>)",
     {"0-1000 <i>ab</i>"}},
};

TEST(TTMLReader, ReadsTimesAndTimeContainers) {
  // In the seq row the second paragraph begins 1 s after the first one ends at 2 s, hence 3000.
  for (const TReadCase& c : kTimes) EXPECT_EQ(ReadItems(Doc(c.root, c.inside)), c.want) << c.name;
}

TEST(TTMLReader, ReadsContentAndStylesAsMarkup) {
  for (const TReadCase& c : kContent) EXPECT_EQ(ReadItems(Doc(c.root, c.inside)), c.want) << c.name;
}

// Namespaces are told by URI: any prefix, the 2006 drafts, a prefixed root.
TEST(TTMLReader, TellsNamespacesByURIWhateverThePrefix) {
  const std::string kWant = "0-1000 <i>a</i>";
  // One document prefixes both the elements and the styling attributes, the other two use draft
  // namespaces with the usual prefixes; the three must read alike.
  const std::string docs[] = {
      R"(<x:tt xmlns:x="http://www.w3.org/ns/ttml" xmlns:s="http://www.w3.org/ns/ttml#styling"><x:body>)"
      R"(<x:p begin="0s" end="1s" s:fontStyle="italic">a</x:p></x:body></x:tt>)",
      R"(<tt xmlns="http://www.w3.org/2006/10/ttaf1" xmlns:tts="http://www.w3.org/2006/10/ttaf1#styling"><body>)"
      R"(<p begin="0s" end="1s" tts:fontStyle="italic">a</p></body></tt>)",
      R"(<tt xmlns="http://www.w3.org/2006/04/ttaf1" xmlns:tts="http://www.w3.org/2006/04/ttaf1#styling"><body>)"
      R"(<p begin="0s" end="1s" tts:fontStyle="italic">a</p></body></tt>)",
  };
  for (const std::string& doc : docs) EXPECT_EQ(ReadItems(doc), std::vector<std::string>{kWant}) << doc;
  // The styling prefix bound to another namespace styles nothing.
  EXPECT_EQ(ReadItems(R"(<tt xmlns="http://www.w3.org/ns/ttml" xmlns:tts="urn:other"><body>)"
                      R"(<p begin="0s" end="1s" tts:fontStyle="italic">a</p></body></tt>)"),
            std::vector<std::string>{"0-1000 a"});
}

// The anchor counts like the number pad: 1 to 3 along the bottom, 4 to 6 in the middle, 7 to 9 on
// top, each from left to right.
struct TPlaceCase {
  const char* region;
  int anchor;
};

TEST(TTMLReader, PlacesParagraphsByTheirRegion) {
  // Rows without tts:textAlign come out centred, so 8 and 2; "end" counts as right for this text,
  // so 3. Cells are measured on the default grid of 32 by 15, pixels against the root's extent.
  const TPlaceCase cases[] = {
      {R"(tts:origin="10% 10%" tts:extent="80% 30%")", 8},                      // displayAlign before: top
      {R"(tts:origin="10% 60%" tts:extent="80% 30%" tts:displayAlign="after")", 2},
      {R"(tts:origin="10% 40%" tts:extent="80% 20%" tts:displayAlign="center" tts:textAlign="left")", 4},
      {R"(tts:origin="0c 0c" tts:extent="32c 15c" tts:displayAlign="after" tts:textAlign="end")", 3},
      {R"(tts:origin="0px 0px" tts:extent="640px 100px")", 8},
  };
  for (const TPlaceCase& c : cases) {
    TScript s;
    test::Read(s, "ttml",
               Doc(R"(tts:extent="640px 480px")", std::string(R"(<head><layout><region xml:id="r" )") + c.region +
                                                      R"(/></layout></head><body><p region="r" begin="0s" end="1s">a</p></body>)"));
    ASSERT_EQ(s.Count(), 1) << c.region;
    EXPECT_EQ(ItemAnchor(s, s.Item(0)), c.anchor) << c.region;
  }
}

TEST(TTMLReader, KeepsLanguageAsClassAndAgentAsSpeaker) {
  TScript s;
  test::Read(s, "ttml",
             Doc(R"(xml:lang="en")", R"(<head><metadata><ttm:agent xml:id="a1"><ttm:name>Ann</ttm:name></ttm:agent>
                 </metadata></head><body><p begin="0s" end="1s" ttm:agent="a1">hi</p>
                 <p begin="1s" end="2s" xml:lang="fr">salut</p></body>)"),
             {"TTML0"});
  ASSERT_EQ(s.Count(), 2);
  // The first paragraph takes its language from the root, the second from its own xml:lang. Class
  // is a signed number, hence the cast to index the vector.
  EXPECT_EQ(s.Classes[static_cast<size_t>(s.Item(0).Class)].Lang, "en");
  EXPECT_EQ(s.ActorNameOf(s.Item(0).Actor), "Ann");
  EXPECT_EQ(s.Classes[static_cast<size_t>(s.Item(1).Class)].Lang, "fr");
  EXPECT_NE(s.Item(0).Class, s.Item(1).Class);
}

TEST(TTMLReader, WarnsOfATimeItCannotRead) {
  TScript s;
  test::Read(s, "ttml", Doc("", "<body>\n<p begin=\"1x\" end=\"2s\">a</p></body>"));
  const auto log = test::LogTexts(s.ErrorLog);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("Line 2: the time \"1x\" does not read"), std::string::npos) << log[0];
}

struct TRefusal {
  const char* name;
  std::string text;
  const char* message;
};

TEST(TTMLReader, RefusesWhatItCannotRead) {
  // Column 13 in the first case is the name in the closing body tag, met while p is still open.
  // The image profile is refused even with an empty body.
  const TRefusal cases[] = {
      {"not well-formed", "<tt xmlns=\"http://www.w3.org/ns/ttml\">\n<body><p>a</body></tt>",
       "line 2, column 13: not well-formed XML"},
      {"another root", "<?xml version=\"1.0\"?>\n<html/>", "line 2, column 1: the root element is \"html\""},
      {"tt outside the TTML namespaces", "<tt xmlns=\"urn:x\"/>", "not \"tt\" in a TTML namespace"},
      {"images", Doc(R"(ttp:profile="http://www.w3.org/ns/ttml/profile/imsc1/image")", "<body/>"), "only text is read"},
      {"smpte images", Doc(R"(xmlns:smpte="http://www.smpte-ra.org/schemas/2052-1/2010/smpte-tt")",
                           R"(<body><div smpte:backgroundImage="#i1"/></body>)"),
       "only text is read"},
      {"external entities", "<!DOCTYPE tt [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n<tt/>", "not read"},
  };
  for (const TRefusal& c : cases) {
    TScript s;
    EXPECT_TRUE(test::Raises<EScriptError>([&] { test::Read(s, "ttml", c.text); }, c.message)) << c.name;
  }
}

// Nine levels of ten references each would be a billion "lol"s: refused at
// once, never expanded.
TEST(TTMLReader, RefusesEntityExpansionAtOnce) {
  std::string dtd = "<!DOCTYPE tt [<!ENTITY lol \"lol\">";
  for (int k = 1; k <= 9; ++k) {
    dtd += "<!ENTITY lol" + std::to_string(k) + " \"";
    // Level 1 repeats the base entity, which has no number in its name; level 4, say, holds ten
    // references to lol3.
    for (int j = 0; j < 10; ++j) dtd += "&lol" + (k == 1 ? std::string() : std::to_string(k - 1)) + ";";
    dtd += "\">";
  }
  const std::string text = dtd + "]>\n" + Doc("", "<body><p begin=\"0s\" end=\"1s\">&lol9;</p></body>");
  const auto start = std::chrono::steady_clock::now();
  TScript s;
  EXPECT_TRUE(test::Raises<EScriptError>([&] { test::Read(s, "ttml", text); }, "document type declaration"));
  // One second separates a refusal up front from an expansion that would have to build about 3 GB
  // of text.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(TTMLReader, ProbesTheRootElement) {
  // A tt root in a TTML namespace is certain with or without a prefix, one without a namespace is
  // a guess, even after a byte order mark, and a tt that follows other text scores 0. The first
  // three heads stop after the root's start tag, so the probe has to manage without a complete
  // document.
  const std::pair<std::string, int> cases[] = {
      {"<?xml version=\"1.0\"?>\n<!-- c -->\n<tt xmlns=\"http://www.w3.org/ns/ttml\">", kProbeCertain},
      {"<tt:tt xmlns:tt=\"http://www.w3.org/2006/10/ttaf1\">", kProbeCertain},
      {"\xEF\xBB\xBF<tt xml:lang=\"en\">", kProbeGuess},
      {"<?xml version=\"1.0\"?><html>", 0},
      {"1\n00:00:01,000 --> 00:00:02,000\n<tt>", 0},
  };
  for (const auto& [head, score] : cases) EXPECT_EQ(ProbeTTML(head), score) << head;
}

// ---- The corpus against the players' presentation times ----------------------

// A reference's times, in ms, and for each, whether something shows from it on.
struct TPresentation {
  // Times and Shown run in parallel: Shown[k] belongs to the stretch that starts at Times[k].
  std::vector<int32_t> Times;
  std::vector<bool> Shown;  // empty: the reference does not say
};

TPresentation ReadPresentation(const std::string& path, bool marked) {
  TPresentation p;
  for (const std::string& line : SplitLines(test::ReadFile(path))) {
    if (line.empty() || line[0] == '#') continue;
    // stod stops after the number, so a mark behind it does no harm. Rounding matters: a product
    // such as 1000.9999 would become 1000 in a plain cast.
    p.Times.push_back(static_cast<int32_t>(std::lround(std::stod(line) * 1000)));
    if (marked) p.Shown.push_back(line.find('+') != std::string::npos);
  }
  return p;
}

// Every time our items start or end is one of the reference's, within 1 ms;
// and where the reference says whether anything shows, we show text there
// exactly when it does.
void ExpectPresentation(const TScript& s, const TPresentation& p, const std::string& name) {
  const auto near = [&](int32_t t) {
    return std::any_of(p.Times.begin(), p.Times.end(), [t](int32_t r) { return std::abs(r - t) <= 1; });
  };
  for (int32_t k = 0; k < s.Count(); ++k) {
    const TScriptItem& item = s.Item(k);
    EXPECT_TRUE(near(item.Time)) << name << ": item " << k << " starts at " << item.Time;
    // A paragraph with no end shows to the end in a player: ours lasts the time to read it.
    if (p.Times.back() <= item.Time) continue;
    EXPECT_TRUE(near(item.Time + item.Length)) << name << ": item " << k << " ends at " << item.Time + item.Length;
  }
  for (size_t k = 0; k < p.Shown.size(); ++k) {
    // Looks 1 ms after the reference time, because our own starts and ends may lie 1 ms off it.
    const int32_t at = p.Times[k] + 1;
    bool shown = false;
    for (int32_t j = 0; j < s.Count(); ++j) shown = shown || TScript::InRange(at, s.Item(j).Time, s.Item(j).Length);
    EXPECT_EQ(shown, p.Shown[k]) << name << " at " << p.Times[k] << " ms";
  }
}

// ttconv marks a time "+" while a paragraph is active, though its spans
// show nothing then (BasicTiming010 from 24.4 s to 25 s and from 35 s on):
// imscJS's renderings there are empty. Its marks are not compared for those.
const std::set<std::string> kTTconvMarksActiveParagraphs = {"imsctests__BasicTiming010.ttml"};

TEST(TTMLCorpus, ReadsAtThePlayersPresentationTimes) {
  const auto files = test::CorpusFiles("ttml");
  // Without files the test is skipped, but files of which none has a reference fail it at the last
  // check.
  if (files.empty()) GTEST_SKIP() << "no corpus";
  int compared = 0;
  for (const auto& entry : files) {
    const std::string path = entry.path().string(), name = entry.path().filename().string();
    const std::string imscjs = test::CorpusReference(path, "imscjs-isd-times.txt");
    const std::string ttconv = test::CorpusReference(path, "ttconv-isd.txt");
    if (imscjs.empty() && ttconv.empty()) continue;
    TScript s;
    test::Read(s, "ttml", test::ReadFile(path), {"TTML0"});
    EXPECT_GT(s.Count(), 0) << name;
    if (!imscjs.empty()) ExpectPresentation(s, ReadPresentation(imscjs, false), name + " (imscJS)");
    if (!ttconv.empty()) {
      TPresentation p = ReadPresentation(ttconv, true);
      // Clearing Shown drops the comparison of marks for this file and keeps that of its times.
      if (kTTconvMarksActiveParagraphs.count(name)) p.Shown.clear();
      ExpectPresentation(s, p, name + " (ttconv)");
    }
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

// The SubRip references of the other corpus files: the same entries, times
// within 1 ms (netflix-to-srt truncates to the millisecond, we round).
TEST(TTMLCorpus, ReadsTheSubRipReferences) {
  int compared = 0;
  for (const auto& entry : test::CorpusFiles("ttml")) {
    const std::string path = entry.path().string();
    std::string reference = test::CorpusReference(path, "netflix-to-srt.srt");
    if (reference.empty()) reference = test::CorpusReference(path, "astisub.srt");
    if (reference.empty()) continue;
    TScript ours, theirs;
    test::Read(ours, "ttml", test::ReadFile(path), {"TTML0"});
    test::Read(theirs, "srt", test::ReadFile(reference), {"SRT0"});
    test::ExpectSameEntries(test::OurEntries(theirs), test::OurEntries(ours));
    ++compared;
  }
  if (compared == 0) GTEST_SKIP() << "no corpus";
}

}  // namespace
}  // namespace lanternix

namespace lanternix {
namespace {

// Walks the bytes sequence by sequence: the top bits of the first byte give the length, and the
// bytes after it must begin with the bits 10. A zero byte is refused too, which turns away UTF-16
// text with ASCII letters in it. An empty string passes.
bool IsValidUtf8(const std::string& bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // 0xC3 shifted right by 5 is 6, binary 110, so it starts two bytes. A byte such as 0x80 fits
    // none of the patterns and gives 0.
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // The length is checked before the loop reads the bytes after i, so a sequence cut off at the
    // end is not read past the string.
    if (n == 0 || c == 0 || i + n > bytes.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(bytes[i + k]) >> 6) != 2) return false;
    i += n;
  }
  return true;
}

// The two items overlap from 2000 to 2500 ms, and between them hold italics, nested colour and
// bold, an ampersand, escaped angle brackets, a line break and a placement code, so a round trip
// meets each of these.
TScript SampleScript() {
  TScript s;
  test::Read(s, "srt",
             "1\n00:00:01,000 --> 00:00:02,500\n<i>a & b</i> &lt;c&gt;\nline <font color=\"#ff0000\">red <b>bold</b></font>\n\n"
             "2\n00:00:02,000 --> 00:00:04,000\n{\\an8}top\n\n",
             {"SRT0"});
  return s;
}

// Our output read back by our reader: the same times and texts, overlapping
// items kept apart, every profile well-formed.
TEST(TTMLWriter, RoundTripsInEveryProfile) {
  using TProfile = TWriteOptions::TTTMLProfile;
  const TScript source = SampleScript();
  for (const TProfile profile : {TProfile::IMSC, TProfile::EBUTTD, TProfile::DFXP}) {
    TWriteOptions options;
    options.TTMLProfile = profile;
    const std::string out = test::Build(source, "ttml", 1, options);
    TScript back;
    test::Read(back, "ttml", out, {"TTML0"});
    // The texts need not come back letter for letter: the colour's digits turn to capitals, and
    // the nested bold comes back with a font tag of its own, the blank before it outside both. The
    // placement code is gone from the second text because the place is kept apart from it; the
    // anchor check below covers that.
    EXPECT_EQ(Items(back), std::vector<std::string>({R"(1000-2500 <i>a & b</i> &lt;c&gt;<BR>line <font color="#FF0000">red</font> <b><font color="#FF0000">bold</font></b>)",
                                                     "2000-4000 top"}))
        << out;
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(ItemAnchor(back, back.Item(1)), 8);
    EXPECT_TRUE(back.ErrorLog.empty()) << test::LogTexts(back.ErrorLog)[0];
  }
}

struct TProfileCase {
  TWriteOptions::TTTMLProfile profile;
  std::vector<std::string> present, absent;
};

TEST(TTMLWriter, WritesEachProfilesMarks) {
  using TProfile = TWriteOptions::TTTMLProfile;
  const TProfileCase cases[] = {
      {TProfile::IMSC, {"ttp:profile=\"http://www.w3.org/ns/ttml/profile/imsc1/text\"", "ttp:contentProfiles="}, {"ebuttm"}},
      {TProfile::EBUTTD, {"xmlns:ebuttm=\"urn:ebu:tt:metadata\"", "<ebuttm:documentEbuttVersion>", "ttp:timeBase=\"media\""},
       {"ttp:profile"}},
      {TProfile::DFXP, {"xmlns=\"http://www.w3.org/ns/ttml\""}, {"ttp:profile", "ebuttm"}},
  };
  for (const TProfileCase& c : cases) {
    TWriteOptions options;
    options.TTMLProfile = c.profile;
    const std::string out = test::Build(SampleScript(), "ttml", 1, options);
    for (const std::string& mark : c.present) EXPECT_NE(out.find(mark), std::string::npos) << mark;
    for (const std::string& mark : c.absent) EXPECT_EQ(out.find(mark), std::string::npos) << mark;
  }
}

TEST(TTMLWriter, NamesTheLanguageGivenElseTheSources) {
  TScript s = SampleScript();
  // "und" is the language code for undetermined, written when neither the options nor the class
  // name a language.
  EXPECT_NE(test::Build(s, "ttml", 1).find("xml:lang=\"und\""), std::string::npos);
  s.Classes[1].Lang = "fr";
  EXPECT_NE(test::Build(s, "ttml", 1).find("xml:lang=\"fr\""), std::string::npos);
  TWriteOptions options;
  // Class 1 still says "fr" here, so this also shows that the option wins. The quote has to be
  // escaped, or it would end the attribute.
  options.TTMLLang = "en\"GB";
  EXPECT_NE(test::Build(s, "ttml", 1, options).find("xml:lang=\"en&quot;GB\""), std::string::npos);
}

// ttconv reads our TTML of the corpus SubRip, SubStation and WebVTT files
// as we wrote them: the same texts, times within 1 ms.
TEST(TTMLWriterTTconv, PeerReadsOurOutputs) {
  if (!test::HaveProgram("ttconv")) GTEST_SKIP() << "ttconv is not installed (Debian python3-ttconv)";
  int compared = 0;
  for (const char* folder : {"srt", "ass", "vtt"}) {
    for (const auto& entry : test::CorpusFiles(folder)) {
      const std::string path = entry.path().string();
      const std::string ext = entry.path().extension().string().substr(1);
      const std::string bytes = test::ReadFile(path);
      // Files in other encodings reach the writers decoded; here they would be bytes that are no UTF-8.
      if (!IsValidUtf8(bytes)) continue;
      TScript s;
      // File extensions serve as format names apart from webvtt and the capital SRT, which are
      // mapped here; a name FindFormat does not know is passed over.
      const std::string id = ext == "webvtt" ? "vtt" : ext == "SRT" ? "srt" : ext;
      if (!FindFormat(id)) continue;
      try {
        test::Read(s, id, bytes, {"X0"});
      } catch (const std::exception&) {
        continue;  // not text in UTF-8, or not a subtitle at all: other tests read those
      }
      // A file its reader had to mend (or another format's file) is the other tests' business.
      if (s.Count() == 0 || s.Count() > 2000 || !s.ErrorLog.empty()) continue;
      // The directory is new for each file, so the peer.srt of an earlier one cannot be taken for
      // this one's.
      test::TempDir dir;
      test::Save(s, "ttml", dir / "out.ttml", 1);
      const test::RunResult r = test::Run({"ttconv", "convert", "-i", dir / "out.ttml", "-o", dir / "peer.srt", "--itype",
                                           "TTML", "--otype", "SRT"});
      ASSERT_EQ(r.ExitCode, 0) << path << ": " << r.Err;
      TScript peer, ours;
      test::Read(peer, "srt", test::ReadFile(dir / "peer.srt"), {"SRT0"});
      // Our side is the saved TTML read back, not the script s, so both readers start from the
      // same bytes.
      test::Read(ours, "ttml", test::ReadFile(dir / "out.ttml"), {"TTML0"});
      // ttconv leaves out what shows no time and joins what shows at once.
      std::vector<test::TPeerEntry> shown;
      for (const auto& e : test::OurEntries(ours))
        if (e.End > e.Start) shown.push_back(e);
      SCOPED_TRACE(path);
      // When ttconv has joined entries the counts differ and the lists cannot be paired; then just
      // its exit code has been checked, and the file still counts as compared.
      if (shown.size() == static_cast<size_t>(peer.Count())) test::ExpectSameEntries(test::OurEntries(peer), shown);
      ++compared;
    }
  }
  if (compared == 0) GTEST_SKIP() << "no corpus";
}

}  // namespace
}  // namespace lanternix
