// SCC reader: each family of CEA-608 codes, timecodes, refused files, and
// the corpus files against their code-by-code references.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "formats/cea608.h"
#include "formats/scc.h"
#include "script/placement.h"
#include "script/script.h"
#include "script/text.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

TScript ReadRawSCC(const std::string& body, int channel = 1) {
  TScript s;
  TReadContext context;
  context.ClassName = "SCC0";
  context.CaptionChannel = channel;
  LoadSCC(s, TTextLines::Split("Scenarist_SCC V1.0\n\n" + body), context);
  s.NormalizeItems();
  return s;
}

// The cases write 7-bit codes; the file carries them with odd parity.
std::string WithParities(const std::string& body) {
  std::string out = body;
  // Only whole groups of four lower-case hex digits match. A timecode's two-digit groups and a
  // word such as "c1zz" are copied unchanged.
  const std::regex word(R"(\b[0-9a-f]{4}\b)");
  std::string result;
  std::sregex_iterator m(body.begin(), body.end(), word), end;
  size_t at = 0;
  for (; m != end; ++m) {
    result += body.substr(at, static_cast<size_t>(m->position()) - at);
    const auto value = std::stoul(m->str(), nullptr, 16);
    char hex[8];
    // Odd parity sets the high bit where the low seven hold an even number of ones: 5c has four,
    // so it becomes dc. Two digits a byte keep each word four characters long.
    std::snprintf(hex, sizeof hex, "%02x%02x", WithParity(static_cast<uint8_t>(value >> 8)),
                  WithParity(static_cast<uint8_t>(value & 0xFF)));
    result += hex;
    // Steps past the four digits just replaced, so that the tabs, blanks and line ends after them
    // are copied with the next piece or by the final return.
    at = static_cast<size_t>(m->position()) + 4;
  }
  return result + body.substr(at);
}

TScript ReadSCC(const std::string& body, int channel = 1) { return ReadRawSCC(WithParities(body), channel); }

// Brings our text and a reference's to one form before they are compared. Line breaks turn into
// blanks before the tags are stripped, or the words on either side would run together:
// "<i>A</i><BR> B " gives "A B".
std::string Normalised(std::string_view text) {
  std::string plain = StripTags(ReplaceAll(text, "<BR>", " ")), out;
  for (char c : plain) {
    if (c == ' ' || c == '\t' || c == '\n') {
      // A blank is added only after a character that is not one, which drops leading blanks and
      // makes a run of them single.
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Adds no header, since a corpus file brings its own, and leaves the context at its defaults, so
// no channel is chosen here.
TScript ReadCorpusFile(const std::string& path) {
  TScript s;
  TReadContext context;
  LoadSCC(s, TTextLines::Split(test::ReadFile(path)), context);
  s.NormalizeItems();
  return s;
}

// A pop-on caption of a disassembly: the EOC's frame, counted from its
// line's timecode a word at a time ({CODE} one word, two characters or
// "_" pads another), and the text loaded since the memory was last cleared.
struct TExpectedCaption {
  int64_t Ms;
  std::string Text;
};

// An unlisted code gives a blank rather than nothing, so that words on two rows stay apart;
// Normalised later makes doubled blanks single.
std::string DisassembledSymbol(const std::string& code) {
  static const std::pair<const char*, const char*> kSymbols[] = {{"note", "♪"}, {"reg", "®"}, {"deg", "°"},
                                                                  {"1/2", "½"}, {"iq", "¿"}, {"tm", "™"}};
  for (const auto& [name, symbol] : kSymbols)
    if (code == name) return symbol;
  return " ";  // PACs, mid-row codes: a new row or a space
}

// The loaded text is kept outside the line loop because a caption may be loaded under one timecode
// and shown by an EOC under a later one. The word count starts anew with each timecode.
std::vector<TExpectedCaption> DisassembledPopOns(const std::string& path) {
  std::vector<TExpectedCaption> captions;
  std::istringstream in(test::ReadFile(path));
  std::string line, loaded;
  while (std::getline(in, line)) {
    int64_t frame = 0;
    bool drop = false;
    // The timecode takes 11 characters and a separator the twelfth, so the codes begin at index
    // 12. Lines that are shorter or begin with no timecode are passed over.
    if (line.size() < 12 || !ReadSCCTimecode(line.substr(0, 11), frame, drop)) continue;
    // Counts characters, two to a word and so two to a frame.
    int64_t halves = 0;
    for (size_t i = 12; i < line.size();) {
      if (line[i] == '{') {
        const size_t end = line.find('}', i);
        const std::string code = line.substr(i + 1, end - i - 1);
        // A code starts on a whole word, so an odd count is first rounded up. After "ABC" the
        // count is 3, and {EOC} makes it 3 + 1 + 2 = 6: the words are AB, C with its pad, and EOC.
        halves += halves % 2 + 2;
        if (code == "EOC") {
          // The count already includes the EOC's own word, hence the minus 1: a count of 6 puts it
          // two frames after the timecode. An EOC sent twice adds a second caption with empty
          // text, which the corpus test passes over.
          captions.push_back({SCCFrameTime(frame + halves / 2 - 1, drop), Normalised(loaded)});
          loaded.clear();
        } else if (code == "ENM" || code == "RU2" || code == "RU3" || code == "RU4" || code == "CR") {
          loaded.clear();
        } else if (code != "RCL" && code.rfind("TO", 0) != 0 && code != "EDM") {
          // EDM clears the screen and not the text being loaded, so it neither empties the text
          // nor adds to it.
          loaded += DisassembledSymbol(code);
        }
        i = end + 1;
      } else {
        // A pad shows nothing but still takes its half of a word, so it is counted below.
        if (line[i] != '_') loaded += line[i];
        ++halves;
        ++i;
      }
    }
  }
  return captions;
}

// The tolerance in milliseconds for comparing times: one frame at 30000/1001 a second lasts about
// 33.4 ms, rounded up.
constexpr int32_t kFrame = 34;

// McPoodle's disassembly decodes every code: each pop-on caption it shows
// must be ours, text for text, at the frame of its EOC.
TEST(LoadSCC, CorpusPopOnCaptionsAreTheDisassemblysOwn) {
  const auto files = test::CorpusFiles("scc");
  if (files.empty()) GTEST_SKIP() << "corpus absent";
  // Counts the captions compared, so that a corpus without references is reported as skipped
  // instead of passing with nothing tested.
  int checked = 0;
  for (const auto& file : files) {
    const std::string reference = test::CorpusReference(file.path().string(), "scc-disassembly.txt");
    if (reference.empty()) continue;
    const TScript s = ReadCorpusFile(file.path().string());
    // The check runs one way: each caption of the reference must be among ours, while extra
    // captions of ours do not fail it.
    for (const TExpectedCaption& want : DisassembledPopOns(reference)) {
      if (want.Text.empty()) continue;
      bool found = false;
      for (int32_t k = 0; k < s.Count() && !found; ++k)
        found = std::abs(s.Item(k).Time - want.Ms) <= kFrame && Normalised(s.Item(k).Text) == want.Text;
      EXPECT_TRUE(found) << file.path().filename() << " at " << want.Ms << " ms: \"" << want.Text << "\"";
      ++checked;
    }
  }
  if (checked == 0) GTEST_SKIP() << "no disassembly references in the corpus";
}

// caption-inspector decodes Plan 9 code by code; its frame labels do not
// count from the file's timecodes, so only the texts and their order are compared.
TEST(LoadSCC, CorpusPlan9TextsAreCaptionInspectors) {
  std::string input;
  for (const auto& file : test::CorpusFiles("scc"))
    if (file.path().filename().string().find("Plan9") != std::string::npos) input = file.path().string();
  const std::string reference = input.empty() ? "" : test::CorpusReference(input, "caption-inspector-C1.608.txt");
  if (reference.empty()) GTEST_SKIP() << "corpus or its caption-inspector reference absent";
  std::vector<std::string> want;
  std::istringstream in(test::ReadFile(reference));
  const std::regex quoted("\"([^\"]*)\"");
  std::string line, loaded;
  while (std::getline(in, line)) {
    // The blank before each quoted piece keeps the pieces apart as words; Normalised removes the
    // one at the front.
    for (std::sregex_iterator m(line.begin(), line.end(), quoted), end; m != end; ++m) loaded += " " + (*m)[1].str();
    if (line.find("{EOC}") != std::string::npos && !loaded.empty()) {
      want.push_back(Normalised(loaded));
      loaded.clear();
    }
  }
  const TScript s = ReadCorpusFile(input);
  std::vector<std::string> got;
  for (int32_t k = 0; k < s.Count(); ++k) got.push_back(Normalised(s.Item(k).Text));
  // Must stop the test on a mismatch, because the loop below indexes both lists by the same k.
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k], want[k]) << "caption " << k + 1;
}

// ccextractor makes 2 cues of this roll-up where we (as ffmpeg and ttconv) make
// one per state shown: each of its cues is the state we show last before its end.
TEST(LoadSCC, CorpusRollUpEndsAsCcextractorsCues) {
  std::string input;
  for (const auto& file : test::CorpusFiles("scc"))
    if (file.path().filename().string().find("rollup_basic") != std::string::npos) input = file.path().string();
  const std::string reference = input.empty() ? "" : test::CorpusReference(input, "ccextractor.srt");
  if (reference.empty()) GTEST_SKIP() << "corpus or its ccextractor reference absent";
  const TScript s = ReadCorpusFile(input);
  const std::string srt = test::ReadFile(reference);
  // Groups 1 to 4 are the parts of the end time and group 5 is the cue's text lines, up to the
  // first blank line.
  const std::regex cue(R"(--> (\d\d):(\d\d):(\d\d),(\d\d\d)\r?\n((?:[^\r\n]+\r?\n)+))");
  int cues = 0;
  for (std::sregex_iterator m(srt.begin(), srt.end(), cue), end; m != end; ++m, ++cues) {
    // For 00:01:02,500 this is ((0 * 60 + 1) * 60 + 2) * 1000 + 500 = 62500.
    const int32_t endMs = ((std::stoi((*m)[1]) * 60 + std::stoi((*m)[2])) * 60 + std::stoi((*m)[3])) * 1000 + std::stoi((*m)[4]);
    bool found = false;
    for (int32_t k = 0; k < s.Count() && !found; ++k)
      found = std::abs(s.Item(k).Time + s.Item(k).Length - endMs) <= kFrame && Normalised(s.Item(k).Text) == Normalised((*m)[5].str());
    EXPECT_TRUE(found) << (*m)[0];
  }
  // Also catches a pattern that matches no cue, when the loop would check nothing.
  EXPECT_EQ(cues, 2);
}

struct TCodeCase {
  const char* family;
  const char* body;  // SCC lines after the header
  const char* text;  // the first caption shown
};
// Pop-on captions at 00:00:01:00 unless the case says otherwise: RCL, then
// the words, then EOC.
const TCodeCase kCodes[] = {
    {"basic characters where 608 is not ASCII", "00:00:01:00\t9420 94d0 2a5c 5e5f 607b 7c7d 7e7f 942f", "áéíóúç÷Ññ█"},
    {"special characters", "00:00:01:00\t9420 94d0 91b0 9131 9132 91b3 91b4 91b5 91b6 9137 9138 91ba 913b 91bc 913d 913e 91bf 942f",
     "®°½¿™¢£♪àèâêîôû"},
    {"an extended character replaces the one before it", "00:00:01:00\t9420 94d0 4580 92a1 6180 1331 942f", "Éä"},
    {"a doubled control code is taken once", "00:00:01:00\t9420 9420 94d0 94d0 c180 9137 9137 942f 942f", "A♪"},
    {"mid-row codes: italics, colour, underline", "00:00:01:00\t9420 94d0 c180 91ae c280 91a8 c380 91a1 c480 942f",
     "A <i>B</i> <font color=\"#FF0000\">C</font> <u>D</u>"},
    {"preamble italics and underline", "00:00:01:00\t9420 94ce c180 9471 c280 942f", "<i>A</i><BR><u>B</u>"},
    {"preamble colour", "00:00:01:00\t9420 94c8 c180 942f", "<font color=\"#FF0000\">A</font>"},
    {"backspace and delete to end of row", "00:00:01:00\t9420 94d0 c1c2 c380 94a1 c480 94d0 94a4 c580 942f", "E"},
    {"tab offsets move along the row", "00:00:01:00\t9420 94d0 c180 97a1 c280 97a2 c380 9723 c480 942f", "A B  C   D"},
    {"a character past the last column replaces it", "00:00:01:00\t9420 947e c1c2 c3c4 c5c1 942f", "ABCA"},
    {"ENM clears what was loaded", "00:00:01:00\t9420 94d0 c180 94ae c280 942f", "B"},
    {"basic characters of another channel are not ours", "00:00:01:00\t9420 94d0 c180 1c20 c280 9420 c380 942f", "AC"},
    {"roll-up: each row comes as it is sent", "00:00:01:00\t9425 94ad 9470 c1c2", "AB"},
    {"paint-on shows as it is written", "00:00:01:00\t9429 9470 c1c2", "AB"},
};

// Only the first caption is compared. In the last-column case, 947e indents to column 28, ABCD
// fills columns 28 to 31, and E and then A each overwrite column 31, giving "ABCA".
TEST(LoadSCC, DecodesEachFamilyOfCodes) {
  for (const TCodeCase& c : kCodes) {
    const TScript s = ReadSCC(c.body);
    ASSERT_GE(s.Count(), 1) << c.family;
    EXPECT_EQ(s.Item(0).Text, c.text) << c.family;
  }
}

// One body carries two channels: codes beginning 0x14 belong to channel 1 and those beginning 0x1C
// to channel 2, and the characters follow the channel of the last control code.
TEST(LoadSCC, ReadsTheChannelAsked) {
  const std::string body = "00:00:01:00\t9420 94d0 c180 942f 1c20 1cd0 c280 1c2f\n";
  EXPECT_EQ(ReadSCC(body, 1).Item(0).Text, "A");
  EXPECT_EQ(ReadSCC(body, 2).Item(0).Text, "B");
  // The second field's miscellaneous codes begin 0x15 and 0x1D.
  EXPECT_EQ(ReadSCC("00:00:01:00\t1520 94d0 c380 152f\n", 3).Item(0).Text, "C");
  // For channel 1 neither the 1520 nor the 152f counts, so no caption is ever shown.
  EXPECT_EQ(ReadSCC("00:00:01:00\t1520 94d0 c380 152f\n", 1).Count(), 0);
}

// The convention: a pop-on caption starts at the frame of its EOC, each word
// taking one frame after its line's timecode; it lasts until EDM or the next EOC.
TEST(LoadSCC, APopOnCaptionShowsFromItsEndOfCaptionToItsErase) {
  const TScript s = ReadSCC(
      "00:00:10:00\t94ae 9420 94d0 c180 942f\n"   // EOC at the 5th word: frame 304
      "00:00:12:00\t9420 94d0 c280 942f\n"        // replaced at frame 363
      "00:00:14:00\t942c\n");
  ASSERT_EQ(s.Count(), 2);
  // 10 s is frame 300 and the EOC is four words on: 304 / 30 s = 10133 ms, the fraction rounded
  // off.
  EXPECT_EQ(s.Item(0).Time, 10133);
  EXPECT_EQ(s.Item(0).Length, 12100 - 10133);
  // Frame 360 plus three words is 363, or 12100 ms, which also ends the first caption.
  EXPECT_EQ(s.Item(1).Time, 12100);
  EXPECT_EQ(s.Item(1).Length, 14000 - 12100);
}

TEST(LoadSCC, RollUpGivesACuePerStateShown) {
  const TScript s = ReadSCC(
      "00:00:01:00\t9425 9425 94ad 94ad 9470 9470 c1c2\n"
      "00:00:02:00\t94ad 94ad 9470 9470 c3c4\n"
      "00:00:03:00\t94ad 94ad 9470 9470 c5c6\n"
      "00:00:04:00\t942c 942c\n");
  ASSERT_EQ(s.Count(), 3);
  EXPECT_EQ(s.Item(0).Text, "AB");
  EXPECT_EQ(s.Item(1).Text, "AB<BR>CD");
  EXPECT_EQ(s.Item(2).Text, "CD<BR>EF");  // two rows: the first rolled away
  // The cue starts at the carriage return that opens the line, at frame 60, and not at the frame
  // of the letters "CD" four words later.
  EXPECT_EQ(s.Item(1).Time, 2000);
  EXPECT_EQ(s.Item(2).Time + s.Item(2).Length, 4000);
}

TEST(LoadSCC, PlacesCaptionsByRowAndIndent) {
  struct Case { const char* pac; int anchor; };
  // Anchors are laid out as on a number pad. The text is eight characters in a row of 32: from
  // indent 24 (947c) it reaches the right edge, and from indent 12 (9456) it lies in the centre.
  // 1670 is row 8, halfway down the 15 rows.
  const Case kPlaces[] = {{"9140", 7}, {"91d0", 7}, {"9470", 1}, {"947c", 3}, {"9456", 2}, {"1670", 4}};
  for (const Case& c : kPlaces) {
    const TScript s = ReadSCC(std::string("00:00:01:00\t9420 ") + c.pac + " c1c2 c3c4 c5c1 c2c3 942f\n");
    ASSERT_EQ(s.Count(), 1) << c.pac;
    EXPECT_EQ(ItemAnchor(s, s.Item(0)), c.anchor) << c.pac;
  }
}

TEST(ReadSCCTimecode, CountsDropFrameAt30000Over1001) {
  struct Case { const char* text; int64_t frame; bool drop; int64_t ms; };
  // Drop-frame numbering skips labels ;00 and ;01 in each minute not divisible by ten: 00:01:00;02
  // is 1802 - 2 = 1800, and ten minutes are 18000 - 18 = 17982. Times round to the nearest
  // millisecond: 1799 * 1001 / 30 = 60026.6 gives 60027.
  const Case kTimes[] = {
      {"00:00:01:00", 30, false, 1000},     {"01:00:00:00", 108000, false, 3600000},
      {"00:01:00;02", 1800, true, 60060},   {"00:10:00;00", 17982, true, 599999},
      {"01:00:00;00", 107892, true, 3599996}, {"00:00:59.29", 1799, true, 60027},
  };
  for (const Case& c : kTimes) {
    int64_t frame = 0;
    bool drop = false;
    ASSERT_TRUE(ReadSCCTimecode(c.text, frame, drop)) << c.text;
    EXPECT_EQ(frame, c.frame) << c.text;
    EXPECT_EQ(drop, c.drop) << c.text;
    EXPECT_EQ(SCCFrameTime(frame, drop), c.ms) << c.text;
    // A "." before the frames also means drop-frame, but is written back as ";".
    EXPECT_EQ(SCCTimecode(frame, drop), ReplaceAll(c.text, ".", ";")) << c.text;
    // The rounded time must still lead back to the same frame.
    EXPECT_EQ(SCCFrameAt(c.ms, drop), c.frame) << c.text;
  }
  int64_t frame = 0;
  bool drop = false;
  // In turn: a second of 60, a frame of 30, an hour of one digit and a comma before the frames.
  for (const char* bad : {"00:00:60:00", "00:00:00:30", "0:00:01:00", "00:00:01,00"})
    EXPECT_FALSE(ReadSCCTimecode(bad, frame, drop)) << bad;
}

TEST(LoadSCC, RefusesFilesWithoutHeaderOrTimecodes) {
  TReadContext context;
  TScript s;
  // The timecode line is good here, so only the absent header can be the cause; the next case has
  // the header and no timecode.
  EXPECT_TRUE(test::Raises<EConvertError>([&] { LoadSCC(s, TTextLines::Split("00:00:01:00\t9420\n"), context); },
                                          "Scenarist_SCC V1.0"));
  EXPECT_TRUE(test::Raises<EConvertError>(
      [&] { LoadSCC(s, TTextLines::Split("Scenarist_SCC V1.0\n\nhello\n"), context); }, "no timecode line"));
}

TEST(LoadSCC, WarnsOfMalformedWordsAndWrongParity) {
  // Read raw, or the parity of 4180 would be put right: 41 has two ones, c1 three. The text is a
  // single "A", so neither the malformed word nor the two with wrong parity add a letter.
  const TScript s = ReadRawSCC("00:00:01:00\t9420 94d0 c1zz c180 4180 4180 942f\n");
  ASSERT_EQ(s.Count(), 1);
  EXPECT_EQ(s.Item(0).Text, "A");
  // The two 4180 words share one warning; the other entry is for "c1zz".
  ASSERT_EQ(s.ErrorLog.size(), 2u);
  EXPECT_NE(s.ErrorLog[0].Text().find("Line 3: not a hex word, skipped: \"c1zz\""), std::string::npos)
      << s.ErrorLog[0].Text();
  EXPECT_NE(s.ErrorLog[1].Text().find("wrong parity"), std::string::npos) << s.ErrorLog[1].Text();
}

TEST(ProbeSCC, IsCertainOnTheHeaderOnly) {
  EXPECT_EQ(ProbeSCC("Scenarist_SCC V1.0\r\n\r\n00:00:00:00\t942c\r\n"), kProbeCertain);
  EXPECT_EQ(ProbeSCC("1\n00:00:01,000 --> 00:00:02,000\nx\n"), 0);
}

}  // namespace
}  // namespace lanternix
