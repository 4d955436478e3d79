// SubRip that we write, read back by ffmpeg: the same entries, times and
// texts; and SubRip with blank lines inside its texts, read by both alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/peer_entries.h"
#include "formats/srt.h"
#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

struct TEntry {
  std::string start, end, text;  // the text lines trimmed, joined by "\n"
  bool operator==(const TEntry&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TEntry& e) {
  return os << e.start << " --> " << e.end << " [" << e.text << "]";
}

// A plain reading of well-formed SubRip, independent of our reader:
// blocks of non-empty lines, a number, a time line, text lines.
std::vector<TEntry> Entries(const std::string& srt) {
  std::vector<TEntry> entries;
  const TStringList lines = SplitLines(srt);
  for (size_t i = 0; i < lines.size();) {
    if (lines[i].empty()) {
      ++i;
      continue;
    }
    TEntry e;
    const std::string& times = i + 1 < lines.size() ? lines[i + 1] : "";
    e.start = Trim(times.substr(0, times.find("-->")));
    e.end = times.find("-->") == std::string::npos ? "" : Trim(times.substr(times.find("-->") + 3));
    for (i += 2; i < lines.size() && !lines[i].empty(); ++i) e.text += (e.text.empty() ? "" : "\n") + Trim(lines[i]);
    entries.push_back(e);
  }
  return entries;
}

// Windows-1251 to UTF-8 for ASCII and the Russian letters, which is all
// that the fixture holds.
std::string Cp1251ToUtf8(const std::string& s) {
  std::string r;
  for (unsigned char c : s) {
    unsigned code = c;
    if (c >= 0xC0) code = 0x410 + (c - 0xC0);
    else if (c == 0xA8) code = 0x401;
    else if (c == 0xB8) code = 0x451;
    else if (c >= 0x80) ADD_FAILURE() << "byte " << unsigned{c} << " not in the table";
    if (code < 0x80) {
      r += static_cast<char>(code);
    } else {
      r += static_cast<char>(0xC0 | (code >> 6));
      r += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return r;
}

struct TPeerCase {
  const char* fixture;  // under tests/data/srt
  bool cp1251;
  size_t entries;       // what our merged output holds
};

const TPeerCase kPeerCases[] = {
    {"peer_utf8.srt", false, 5},
    {"peer_cp1251.srt", true, 4},
    {"overlaps.srt", false, 5},
};

TEST(SRTFfmpegPeer, FfmpegReadsOurEntriesAlike) {
  if (!test::HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not on the PATH";
  for (const auto& c : kPeerCases) {
    SCOPED_TRACE(c.fixture);
    TScript s;
    test::ReadLines(s, "srt", SplitLines(test::ReadFile(test::DataPath(std::string("srt/") + c.fixture))), {"SRT0", 0});
    test::TempDir dir;
    const std::string ours = dir / "ours.srt";
    test::Save(s, "srt", ours, -1);
    std::vector<TEntry> want = Entries(test::ReadFile(ours));
    ASSERT_EQ(want.size(), c.entries);
    if (c.cp1251)
      for (auto& e : want) e.text = Cp1251ToUtf8(e.text);
    std::vector<std::string> argv{"ffmpeg", "-v", "error", "-nostdin"};
    if (c.cp1251) argv.insert(argv.end(), {"-sub_charenc", "CP1251"});
    argv.insert(argv.end(), {"-i", ours, "-f", "srt", "-"});
    const test::RunResult r = test::Run(argv);
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(Entries(r.Out), want);
  }
}

TEST(SRTFfmpegPeer, BlankLinesInsideTextsReadAlike) {
  if (!test::HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not on the PATH";
  test::ExpectReadLikeFfmpeg(LoadSRT, test::DataPath("srt/blank_lines_inside_texts.srt"));
}

}  // namespace
}  // namespace lanternix
