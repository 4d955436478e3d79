// MicroDVD files read by ffmpeg and by us: the same starts, ends and texts.
// ffmpeg is told our default rate, which is what it assumes too, so a
// change of either default shows here rather than as a few milliseconds.
#include <gtest/gtest.h>

#include "formats/microdvd.h"
#include "formats/peer_entries.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

void CompareWithFfmpeg(const std::string& path) {
  test::ExpectReadLikeFfmpeg(LoadMicroDVD, path, {"-subfps", "23.976"});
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
