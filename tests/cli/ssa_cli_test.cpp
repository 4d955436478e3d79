// SubStation Alpha files through the command line: every corpus sample to
// SubRip with its events intact.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frontend/file_io.h"
#include "frontend/text_encoding.h"
#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"
#include "version.h"

namespace lanternix::test {
namespace {

struct TSrtEntry {
  std::string Start, Text;  // lines joined by CR LF
};

std::vector<TSrtEntry> SrtEntries(const std::string& text) {
  std::vector<TSrtEntry> entries;
  const TStringList lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(" --> ") == std::string::npos) continue;
    TSrtEntry e{lines[i].substr(0, lines[i].find(' ')), ""};
    for (++i; i < lines.size() && !lines[i].empty(); ++i) e.Text += lines[i] + "\r\n";
    entries.push_back(e);
  }
  return entries;
}

// Every Dialogue of a sample starts a SubRip entry that shows its words;
// overlapping events share entries, so an entry may show more.
TEST(SSACli, CorpusSamplesToSubRipKeepEveryEvent) {
  const std::string corpus = CorpusDir("ssa");
  if (corpus.empty()) GTEST_SKIP() << "corpus not present";
  for (const auto& entry : CorpusFiles("ssa")) {
    TempDir out;
    const RunResult r = RunCli({"-q", "-t", "srt", "-o", out.Path().string(), entry.path().string()});
    EXPECT_EQ(r.ExitCode, 0) << entry.path() << "\n" << r.Err;
    const std::vector<TSrtEntry> srt =
        SrtEntries(ReadFile(out / (entry.path().stem().string() + ".srt")));

    TScript s;
    // Read as the driver reads: decoded first.
    test::ReadLines(s, "ssa", SplitLines(DecodeText(ReadFileBytes(entry.path().string())).Text), {"SSA0", 0});
    int events = 0;
    for (int32_t i = 0; i < s.Count(); ++i) {
      const TScriptItem& item = s.Item(i);
      if (item.Status != kStatusText) continue;
      ++events;
      const std::string start = ClockText(item.Time, kCommaClock);
      const std::string words = Trim(MakePlainText(item.Text));
      bool found = false;
      for (const auto& e : srt) found = found || (e.Start == start && e.Text.find(words) != std::string::npos);
      EXPECT_TRUE(found) << entry.path() << ": " << start << " " << words;
    }
    EXPECT_GT(events, 0) << entry.path();
  }
}

// Every real v4+ file converts to SubRip, SSA and ASS, each output holding its events.
TEST(ASSCli, CorpusConvertsToSubRipSSAAndASS) {
  const std::string corpus = CorpusDir("ass");
  if (corpus.empty()) GTEST_SKIP() << "corpus not present";
  for (const auto& entry : CorpusFiles("ass")) {
    TempDir out;
    const RunResult r = RunCli({"-q", "-t", "srt,ssa,ass", "-o", out.Path().string(), entry.path().string()});
    EXPECT_EQ(r.ExitCode, 0) << entry.path() << "\n" << r.Err;
    const std::string stem = out / entry.path().stem().string();
    size_t dialogues = 0;
    for (const std::string& line : SplitLines(ReadFile(entry.path().string())))
      dialogues += line.rfind("Dialogue:", 0) == 0;
    for (const char* extension : {".ssa", ".ass"}) {
      size_t written = 0;
      for (const std::string& line : SplitLines(ReadFile(stem + extension))) written += line.rfind("Dialogue:", 0) == 0;
      EXPECT_EQ(written, dialogues) << entry.path() << " as " << extension;
    }
    EXPECT_TRUE(std::filesystem::exists(stem + ".srt")) << entry.path();
  }
}

}  // namespace
}  // namespace lanternix::test
