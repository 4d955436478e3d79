// SubStation Alpha files that we write, read by ffmpeg as a peer: the same
// events, times and texts come out of `ffmpeg -i ours.ssa -f srt -`.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/file_io.h"
#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

struct TPeerEntry {
  int32_t Start = 0, End = 0;
  std::string Text;  // lines joined by LF
};

int32_t SrtTime(const std::string& t) {
  return ((std::stoi(t.substr(0, 2)) * 60 + std::stoi(t.substr(3, 2))) * 60 + std::stoi(t.substr(6, 2))) * 1000 +
         std::stoi(t.substr(9, 3));
}

// ffmpeg's SubRip: a number, "start --> end", text lines, a blank line.
std::vector<TPeerEntry> ParseSrt(const std::string& text) {
  std::vector<TPeerEntry> entries;
  const TStringList lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(" --> ") == std::string::npos) continue;
    TPeerEntry e{SrtTime(lines[i]), SrtTime(lines[i].substr(lines[i].find(" --> ") + 5)), ""};
    for (++i; i < lines.size() && !lines[i].empty(); ++i) e.Text += (e.Text.empty() ? "" : "\n") + lines[i];
    entries.push_back(e);
  }
  return entries;
}

// ffmpeg wraps every text in its style's font; the inline tags are what we compare.
std::string WithoutFont(std::string text) {
  for (const char* open : {"<font", "{\\an"}) {
    for (size_t at; (at = text.find(open)) != std::string::npos;)
      text.erase(at, text.find(open[0] == '<' ? '>' : '}', at) - at + 1);
  }
  return ReplaceAll(text, "</font>", "");
}

// ffmpeg reads the file as Latin-1 and writes UTF-8; this undoes that.
std::string Latin1(const std::string& utf8) {
  std::string bytes;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0xC2 && c <= 0xC3 && i + 1 < utf8.size())
      bytes += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    else
      bytes += static_cast<char>(c);
  }
  return bytes;
}

std::vector<TPeerEntry> FfmpegRead(const std::string& path) {
  const test::RunResult r =
      test::Run({"ffmpeg", "-nostdin", "-v", "error", "-sub_charenc", "ISO-8859-1", "-i", path, "-f", "srt", "-"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  return ParseSrt(Latin1(r.Out));
}

void Add(TScript& s, uint8_t status, int32_t time, int32_t length, const std::string& text) {
  auto item = s.NewItem();
  item->Status = status;
  item->Time = time;
  item->Length = length;
  item->Text = text;
  s.AddItem(std::move(item));
}

TEST(SSAFfmpeg, ReadsOurEventsTimesAndTexts) {
  if (!test::HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not on the PATH";
  TScript s;
  Add(s, kStatusText, 1000, 2500, "<I>Hi</I><BR>there");
  Add(s, kStatusText, 2000, 2000, "<B>Loud</B>, overlapping");
  Add(s, kStatusClear, 4500, 100, "&nbsp;");
  Add(s, kStatusText, 5000, 1234, "<font color=red>Plain</font>, with commas");
  Add(s, kStatusText, 3723004, 2000, "<i>Late</i> <b>and</b> bold");
  s.NormalizeItems();
  test::TempDir dir;
  test::Save(s, "ssa", dir / "ours.ssa", 1);

  const std::vector<TPeerEntry> want = {
      {1000, 3500, "<i>Hi</i>\nthere"},
      {2000, 4000, "<b>Loud</b>, overlapping"},
      {5000, 6230, "Plain, with commas"},
      {3723000, 3725000, "<i>Late</i> <b>and</b> bold"},
  };
  const std::vector<TPeerEntry> got = FfmpegRead(dir / "ours.ssa");
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].Start, want[i].Start) << i;
    EXPECT_EQ(got[i].End, want[i].End) << i;
    EXPECT_EQ(WithoutFont(got[i].Text), want[i].Text) << i;
  }
}

// Each real sample, read and written back by us, gives ffmpeg every event
// with its times and words.
TEST(SSAFfmpeg, CorpusWrittenBackKeepsEveryEvent) {
  if (!test::HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not on the PATH";
  const std::string corpus = test::CorpusDir("ssa");
  if (corpus.empty()) GTEST_SKIP() << "corpus not present";
  test::TempDir dir;
  for (const auto& entry : test::CorpusFiles("ssa")) {
    TScript s;
    test::ReadLines(s, "ssa", SplitLines(ReadFileBytes(entry.path().string())), {"SSA0", 0});
    const std::string path = dir / entry.path().filename().string();
    test::Save(s, "ssa", path, 1);
    const std::vector<TPeerEntry> got = FfmpegRead(path);
    size_t n = 0;
    for (int32_t i = 0; i < s.Count(); ++i) {
      const TScriptItem& item = s.Item(i);
      if (item.Status != kStatusText) continue;
      ASSERT_LT(n, got.size()) << path;
      const TPeerEntry& e = got[n++];
      EXPECT_EQ(e.Start, (item.Time + 5) / 10 * 10) << path << ": " << item.Text;
      EXPECT_EQ(e.End, (item.Time + item.Length + 5) / 10 * 10) << path << ": " << item.Text;
      EXPECT_EQ(StripTags(WithoutFont(e.Text)), Trim(ReplaceAll(MakePlainText(item.Text), "\r\n", "\n")))
          << path;
    }
    EXPECT_EQ(n, got.size()) << path;
  }
}

}  // namespace
}  // namespace lanternix
