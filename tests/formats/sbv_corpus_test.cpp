// The corpus SBV files against what their references assert, and against ffmpeg.
#include <gtest/gtest.h>

#include "formats/peer_entries.h"
#include "formats/sbv.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

std::string CorpusPath(const std::string& name) {
  for (const auto& file : test::CorpusFiles("sbv"))
    if (file.path().filename() == name) return file.path().string();
  return {};
}

// Reads a corpus file; false (the test skipped) where the corpus lacks it.
bool ReadCorpus(const std::string& name, TScript& s) {
  const std::string path = CorpusPath(name);
  if (path.empty()) return false;
  test::Read(s, "sbv", test::ReadFile(path), test::LineReaderContext("SBV0"));
  return true;
}

#define READ_OR_SKIP(name, s) \
  if (!ReadCorpus(name, s)) GTEST_SKIP() << name << " is not in the corpus"

TEST(SBVCorpus, WebvttPySample) {
  TScript s;
  READ_OR_SKIP("webvttpy__sample.sbv", s);
  ASSERT_EQ(s.Count(), 5);
  EXPECT_EQ(s.Item(1).Time, 11378);
  EXPECT_EQ(s.Item(1).Time + s.Item(1).Length, 12305);
  EXPECT_EQ(s.Item(1).Text, "Caption text #2");
  EXPECT_EQ(s.Item(2).Text, "Caption text #3 (line 1)<BR>Caption text #3 (line 2)");
  // total_length 16: the last start, 17.484 s less the first, 0.378 s, in whole seconds.
  EXPECT_EQ((s.Item(4).Time - s.Item(0).Time) / 1000, 17);
}

TEST(SBVCorpus, WebvttPyMissingCaptionText) {
  TScript s;
  READ_OR_SKIP("webvttpy__missing_caption_text.sbv", s);
  EXPECT_EQ(s.Count(), 4);
}

TEST(SBVCorpus, WebvttPyInvalidFormatIsRefused) {
  const std::string path = CorpusPath("webvttpy__invalid_format.sbv");
  if (path.empty()) GTEST_SKIP() << "webvttpy__invalid_format.sbv is not in the corpus";
  TScript s;
  EXPECT_TRUE(test::Raises<EScriptError>([&] { test::Read(s, "sbv", test::ReadFile(path)); }, "No SBV cue"));
}

TEST(SBVCorpus, BabelsubsUntimedText) {
  TScript s;
  READ_OR_SKIP("babelsubs__Untimed_text.sbv", s);
  ASSERT_EQ(s.Count(), 43);
  for (int32_t k = 0; k < s.Count(); ++k) EXPECT_LT(s.Item(k).Time, 0) << k;
}

TEST(SBVCorpus, BabelsubsInformationHeader) {
  TScript s;
  READ_OR_SKIP("babelsubs__with-information-header.sbv", s);
  ASSERT_EQ(s.Count(), 19);
  EXPECT_EQ(s.Item(0).Time, 48);
  EXPECT_EQ(s.Item(0).Time + s.Item(0).Length, 2932);
  EXPECT_EQ(s.Item(0).Text, "We started Universal Subtitles because we believe");
  EXPECT_TRUE(s.ErrorLog.empty());
}

TEST(SBVCorpus, MachineTranslatedTimeLinesStayText) {
  TScript s;
  READ_OR_SKIP("deepl4subtitle__sample_raw_deepl.sbv", s);
  ASSERT_EQ(s.Count(), 10);
  EXPECT_EQ(s.Item(2).Text, "The term \"cloud computing\" refers to a system<BR>0:00:08.110,0:00:12.420.");
  EXPECT_EQ(s.Item(9).Text, "0:00:37.000,0:00:39.210");
  // The translator's credit after the last cue has no time line.
  ASSERT_EQ(s.ErrorLog.size(), 1u);
  EXPECT_NE(s.ErrorLog[0].Text().find("text without an SBV time line"), std::string::npos);
}

// ffmpeg reads SBV with its SubViewer reader. It drops every text line
// that starts with "[" (it takes it for a header line), and a cue with it
// when nothing else is left, so those go on our side too; it keeps the
// untimed placeholder as a time, which we do not, so only the texts of
// untimed cues are compared; and it writes a reversed cue's end as a time
// wrapped around, hours away, where we drop the end. The machine-translated file is not compared: ffmpeg reads the time
// lines inside its texts as time lines.
std::string WithoutBracketLines(const std::string& text) {
  std::string kept;
  for (const std::string& line : SplitLines(text))
    if (!line.starts_with("[")) kept += (kept.empty() ? "" : "\n") + line;
  return kept;
}

TEST(SBVCorpus, ReadsLikeFfmpeg) {
  if (!test::HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not on the PATH";
  const auto files = test::CorpusFiles("sbv");
  if (files.empty()) GTEST_SKIP() << "the corpus is absent";
  for (const auto& file : files) {
    const std::string path = file.path().string();
    if (file.path().filename() == "deepl4subtitle__sample_raw_deepl.sbv") continue;
    TScript s;
    try {
      test::Read(s, "sbv", test::ReadFile(path), test::LineReaderContext("SBV0"));
    } catch (const EScriptError&) {
      continue;  // refused, as the reference says
    }
    SCOPED_TRACE(path);
    std::vector<test::TPeerEntry> ours;
    for (test::TPeerEntry e : test::OurEntries(s)) {
      e.Text = WithoutBracketLines(e.Text);
      if (!e.Text.empty()) ours.push_back(e);
    }
    const std::vector<test::TPeerEntry> theirs = test::FfmpegEntries(path);
    ASSERT_EQ(theirs.size(), ours.size());
    for (size_t k = 0; k < ours.size(); ++k) {
      EXPECT_EQ(theirs[k].Text, ours[k].Text) << k;
      if (ours[k].Start < 0) continue;
      EXPECT_LE(std::abs(theirs[k].Start - ours[k].Start), 1) << k;
      constexpr int32_t kHour = 3600000;
      if (theirs[k].End < theirs[k].Start || theirs[k].End - theirs[k].Start > kHour) continue;
      EXPECT_LE(std::abs(theirs[k].End - ours[k].End), 1) << k;
    }
  }
}

}  // namespace
}  // namespace lanternix
