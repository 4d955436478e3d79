// The subtitles of a file as ffmpeg reads them and as our reader does, side
// by side: start, end and visible text (tags dropped, each line trimmed,
// lines joined by "\n"). Used by the peer checks of the frame and tenth
// formats.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "formats/format.h"
#include "formats/line_reader_cases.h"
#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix::test {

struct TPeerEntry {
  int32_t Start = 0;
  int32_t End = 0;
  std::string Text;
};

inline std::ostream& operator<<(std::ostream& os, const TPeerEntry& e) {
  return os << e.Start << "-" << e.End << " \"" << e.Text << "\"";
}

// ffmpeg's SubRip output keeps what it cannot show in SubRip as override
// blocks ("{\an8}"); our texts never hold them.
inline std::string DropOverrides(std::string line) {
  for (size_t open; (open = line.find("{\\")) != std::string::npos;) {
    const size_t close = line.find('}', open);
    if (close == std::string::npos) break;
    line.erase(open, close - open + 1);
  }
  return line;
}

inline std::string VisibleLines(const TStringList& lines) {
  std::string text;
  for (const std::string& line : lines) {
    const std::string shown = Trim(StripTags(DropOverrides(line)));
    if (shown.empty()) continue;
    text += (text.empty() ? "" : "\n") + shown;
  }
  return text;
}

inline int32_t SrtClock(const std::string& t) {
  return ((std::stoi(t.substr(0, 2)) * 60 + std::stoi(t.substr(3, 2))) * 60 + std::stoi(t.substr(6, 2))) * 1000 +
         std::stoi(t.substr(9, 3));
}

// The entries of ffmpeg's SubRip output for a file; each text line goes
// through mend first.
using TLineMend = std::string (*)(const std::string& line);
inline std::vector<TPeerEntry> FfmpegEntries(const std::string& path, const std::vector<std::string>& inputOptions = {},
                                             TLineMend mend = nullptr) {
  std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error"};
  argv.insert(argv.end(), inputOptions.begin(), inputOptions.end());
  argv.insert(argv.end(), {"-i", path, "-f", "srt", "-"});
  const RunResult r = Run(argv);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  std::vector<TPeerEntry> entries;
  const TStringList lines = SplitLines(r.Out);
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t arrow = lines[i].find(" --> ");
    if (arrow == std::string::npos) continue;
    TStringList body;
    size_t j = i + 1;
    // ffmpeg writes an empty text line as it is: only a blank line before
    // the next number and time line ends the entry.
    const auto endsEntry = [&lines](size_t k) {
      return lines[k].empty() && (k + 2 >= lines.size() || lines[k + 2].find(" --> ") != std::string::npos);
    };
    for (; j < lines.size() && !endsEntry(j); ++j) body.push_back(mend ? mend(lines[j]) : lines[j]);
    // Our readers drop a subtitle with nothing to show; ffmpeg keeps it.
    std::string text = VisibleLines(body);
    if (!text.empty())
      entries.push_back({SrtClock(lines[i].substr(0, arrow)), SrtClock(lines[i].substr(arrow + 5)), std::move(text)});
    i = j;
  }
  return entries;
}

// Our document's items, in order, read the same way.
inline std::vector<TPeerEntry> OurEntries(const TScript& s) {
  std::vector<TPeerEntry> entries;
  for (int32_t k = 0; k < s.Count(); ++k) {
    const TScriptItem& item = s.Item(k);
    entries.push_back({item.Time, item.Time + item.Length, VisibleLines(SplitLines(MakePlainText(item.Text)))});
  }
  return entries;
}

// ffmpeg rounds its times twice, to microseconds and then to milliseconds,
// and a duration apart from its start: its times may lie a millisecond
// from ours.
inline void ExpectSameEntries(const std::vector<TPeerEntry>& want, const std::vector<TPeerEntry>& got) {
  ASSERT_EQ(want.size(), got.size());
  for (size_t k = 0; k < want.size(); ++k) {
    EXPECT_LE(std::abs(want[k].Start - got[k].Start), 1) << "entry " << k << ": " << want[k] << " / " << got[k];
    EXPECT_LE(std::abs(want[k].End - got[k].End), 1) << "entry " << k << ": " << want[k] << " / " << got[k];
    EXPECT_EQ(want[k].Text, got[k].Text) << "entry " << k;
  }
}

// Whether the log holds no error; warnings about what a file leaves out may be there.
inline ::testing::AssertionResult NoErrorLogged(const TScript& s) {
  for (const std::string& line : test::LogTexts(s.ErrorLog))
    if (line.find(": Error: ") != std::string::npos) return ::testing::AssertionFailure() << line;
  return ::testing::AssertionSuccess();
}

// A file in another encoding, as UTF-8 in dir: ffmpeg drops the texts
// that are not UTF-8 unless told the encoding, and we read UTF-8 texts.
inline std::string Utf8Copy(const std::string& path, const std::string& charset, const TempDir& dir) {
  const RunResult r = Run({"iconv", "-f", charset, "-t", "UTF-8", path});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  const std::string copy = dir / ("utf8-" + FileNamePart(path));
  WriteFile(copy, r.Out);
  return copy;
}


// Reads a file with one of our readers and with ffmpeg, and compares.
inline void ExpectReadLikeFfmpeg(TReadFunction read, const std::string& path,
                                 const std::vector<std::string>& ffmpegOptions = {}, TLineMend mend = nullptr) {
  TScript s;
  ReadLines(read, s, SplitLines(ReadFile(path)), LineReaderContext("CC0"));
  EXPECT_TRUE(NoErrorLogged(s));
  ExpectSameEntries(FfmpegEntries(path, ffmpegOptions, mend), OurEntries(s));
}

}  // namespace lanternix::test
