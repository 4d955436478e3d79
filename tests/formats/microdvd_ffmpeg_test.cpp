// MicroDVD files read by ffmpeg and by us: the same starts, ends and texts.
// ffmpeg is told our default rate, 24000/1001: its own takes 23.976 as
// written, which runs 3.6 ms an hour ahead of the video.
#include <gtest/gtest.h>

#include "formats/microdvd.h"
#include "formats/peer_entries.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

void CompareWithFfmpeg(const std::string& path) {
  test::ExpectReadLikeFfmpeg(LoadMicroDVD, path, {"-subfps", "24000/1001"});
}

TEST(MicroDVDFfmpeg, ReadsOurFixtureAlike) {
  if (!test::HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not on the PATH";
  CompareWithFfmpeg(test::DataPath("microdvd/rate_line_codes.sub"));
}

TEST(MicroDVDFfmpeg, ReadsTheCorpusAlike) {
  if (!test::HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not on the PATH";
  const std::string dir = test::CorpusDir("sub");
  if (dir.empty()) GTEST_SKIP() << "the corpus is not there";
  {
    SCOPED_TRACE("codes, no rate line");
    CompareWithFfmpeg(dir + "/subforge__simple.sub");
  }
  {
    SCOPED_TRACE("Windows-1252, \" | \" breaks");
    test::TempDir tmp;
    CompareWithFfmpeg(test::Utf8Copy(dir + "/subtitlesparser__Freaks - Freaks, la monstrueuse parade (Tod Browning - 1932).sub",
                                     "CP1252", tmp));
  }
}

}  // namespace
}  // namespace lanternix
