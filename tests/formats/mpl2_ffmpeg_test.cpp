// MPL2 files read by ffmpeg and by us: the same starts, ends and texts.
// ffmpeg shows the MicroDVD codes that MPL2 files carry as text; we read
// them, so they are taken out of ffmpeg's texts before comparing.
#include <gtest/gtest.h>

#include <regex>

#include "formats/mpl2.h"
#include "formats/peer_entries.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

std::string DropLeadingCodes(const std::string& line) {
  static const std::regex kCodes(R"(^(\{[A-Za-z]:[^}]*\})+)");
  return std::regex_replace(line, kCodes, "");
}

void CompareWithFfmpeg(const std::string& path) { test::ExpectReadLikeFfmpeg(LoadMPL2, path, {}, DropLeadingCodes); }

TEST(MPL2Ffmpeg, ReadsOurFixtureAlike) {
  if (!test::HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not on the PATH";
  CompareWithFfmpeg(test::DataPath("mpl2/marks_and_codes.mpl2"));
}

TEST(MPL2Ffmpeg, ReadsTheCorpusFileSavedAsSubRipAlike) {
  if (!test::HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not on the PATH";
  const std::string dir = test::CorpusDir("srt");
  if (dir.empty()) GTEST_SKIP() << "the corpus is not there";
  CompareWithFfmpeg(dir + "/subtitlesparser__GoT-mpl2-content.srt");
}

}  // namespace
}  // namespace lanternix
