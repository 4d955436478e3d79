// The registry's choice of reader: by extension, by content where the
// extension is shared or names none, and on the real files of the corpus.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "formats/registry.h"
#include "frontend/text_encoding.h"
#include "support/byte_format.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

namespace fs = std::filesystem;

const char* IdOf(const TFormat* format) { return format ? format->Id : "(none)"; }

struct THeadCase {
  const char* head;
  const char* want;  // the id of the reader the content picks
};

const THeadCase kHeads[] = {
    {"1\r\n00:00:01,000 --> 00:00:02,000\r\nHi\r\n", "srt"},
    {"\n00:00:01,000 --> 00:00:02,000\nNo number\n", "srt"},
    {"1\n0:0:7,560 --> 0:0:9,100\nShort times\n", "srt"},
    {"[Script Info]\nTitle: x\n", "ssa"},
    {"; made by hand\n  [V4 Styles]\nFormat: Name\n", "ssa"},
    {"[Script Info]\nScriptType: v4.00+\n", "ass"},
    {"[Script Info]\n\n[V4+ Styles]\nFormat: Name\n", "ass"},
    {"<SAMI>\n<HEAD>\n", "smi"},
    {"<!-- captions -->\n<sami>\n", "smi"},
    {"<window duration=\"00:01:00\">\n", "rt"},
    {"[#STARTING Lanternix script]\nScriptCount=1\n", "lnx"},
    {"{1}{1}25\n{25}{50}Frames\n", "microdvd"},
    {"[INFORMATION]\n[TITLE]x\n[END INFORMATION]\n[SUBTITLE]\n00:00:01.00,00:00:02.00\nx\n", "subviewer"},
    {"00:00:01.00,00:00:02.00\nNo header\n", "subviewer"},
    {"[10][25]Tenths\n", "mpl2"},
    {"<html><head><title>403 Forbidden</title></head><body></body></html>\n", "(none)"},
    {"Hello, world\n", "(none)"},
    {"", "(none)"},
    // A text line with an arrow in it is no time line.
    {"Notes\n--> see below\n", "(none)"},
};

TEST(ReaderByContent, TellsEachFormatByItsStart) {
  for (const auto& c : kHeads) EXPECT_STREQ(IdOf(ReaderByContent(c.head)), c.want) << c.head;
}

// Each probe is shown its own kind of head: the records' NUL and 0xFF
// are in the bytes only, a SubRip entry in the decoded text only.
struct TTwoHeadCase {
  std::string_view text;
  std::string_view bytes;
  const char* want;
};

TEST(ReaderByContent, ShowsAByteFormatTheBytesAndATextFormatTheText) {
  const std::string_view entry = "1\n00:00:01,000 --> 00:00:02,000\nx\n";
  const TTwoHeadCase cases[] = {
      {entry, test::kRecordBytes, "rec"},
      {entry, "1\r\n", "srt"},
      {"Hello\n", entry, "(none)"},
      {test::kRecordBytes, "Hello\n", "(none)"},
  };
  const TFormat formats[] = {*FindFormat("srt"), test::kRecordFormat};
  for (const auto& c : cases)
    EXPECT_STREQ(IdOf(ReaderByContent(TFileHead{c.text, c.bytes}, nullptr, formats)), c.want) << c.text;
}

TEST(ReaderByContent, WebVTTIsNoSubRip) {
  const TFormat* format = ReaderByContent("WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nHi\n");
  EXPECT_TRUE(format == nullptr || format != FindFormat("srt")) << IdOf(format);
}

TEST(ReaderByContent, PassesOverTheReaderAlreadyTried) {
  const TFormat* srt = FindFormat("srt");
  EXPECT_EQ(ReaderByContent("1\n00:00:01,000 --> 00:00:02,000\nx\n", srt), nullptr);
  EXPECT_STREQ(IdOf(ReaderByContent("[10][25]x\n", srt)), "mpl2");
  // The content names its format; a reader less sure of it would make up subtitles.
  const TFormat* vtt = FindFormat("vtt");
  EXPECT_EQ(ReaderByContent("WEBVTT\n\n1\n00:00:01,000 --> 00:00:02,000\nx\n", vtt), nullptr);
  // Rows that share a reader are one reader: reading again would find the same nothing.
  if (const TFormat* ass = FindFormat("ass"); ass && ass->Read == FindFormat("ssa")->Read) {
    EXPECT_EQ(ReaderByContent("[Script Info]\nScriptType: v4.00+\n", ass), nullptr);
  }
}

struct TPathCase {
  const char* path;
  const char* head;
  const char* want;
};

const TPathCase kPaths[] = {
    // ".sub" belongs to two readers: the content picks one.
    {"film.sub", "{25}{50}x\n", "microdvd"},
    {"film.SUB", "[INFORMATION]\n00:00:01.00,00:00:02.00\nx\n", "subviewer"},
    {"film.sub", "1\n00:00:01,000 --> 00:00:02,000\nx\n", "microdvd"},
    // One reader for the extension: it is the one, whatever the content.
    {"film.srt", "[10][25]x\n", "srt"},
    {"dir.sub/film.Mpl2", "{25}{50}x\n", "mpl2"},
    {"film.txt", "[10][25]x\n", "(none)"},
    {"film", "{25}{50}x\n", "(none)"},
};

TEST(ReaderFor, TheExtensionNamesTheReadersAndTheContentPicks) {
  for (const auto& c : kPaths) EXPECT_STREQ(IdOf(ReaderFor(c.path, c.head)), c.want) << c.path;
}

TEST(FormatName, IsTheListEntryWithoutItsExtensions) {
  EXPECT_EQ(FormatName(*FindFormat("srt")), "SubRipper");
  EXPECT_EQ(FormatName(*FindFormat("mpl2")), "MPL2");
  EXPECT_EQ(FormatName(*FindFormat("subviewer")), "SubViewer 2");
}

// Every real file of the readers' formats, decoded as the driver decodes it,
// is told by its content; the two that are no subtitles of their extension
// are told as what they are.
TEST(ReaderByContent, TellsTheCorpusFiles) {
  const struct {
    const char* dir;
    const char* want;
  } kDirs[] = {{"srt", "srt"}, {"ssa", "ssa"}, {"ass", "ass"}, {"smi", "smi"},
               {"rt", "rt"},   {"sub", "microdvd"}, {"vtt", "vtt"}};
  if (test::CorpusDir("srt").empty()) GTEST_SKIP() << "the corpus is not there";
  for (const auto& d : kDirs) {
    for (const auto& entry : test::CorpusFiles(d.dir)) {
      const std::string name = entry.path().filename().string();
      std::string want = d.want;
      if (name == "subtitlesparser__GoT-mpl2-content.srt") want = "mpl2";
      if (name == "subtitlesparser__Jack_the_Giant_Slayer.srt") want = "(none)";
      const std::string text = DecodeText(test::ReadFile(entry.path().string())).Text;
      EXPECT_EQ(IdOf(ReaderByContent(std::string_view(text).substr(0, kHeadSize))), want) << name;
    }
  }
}

}  // namespace
}  // namespace lanternix
