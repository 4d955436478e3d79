// A SubViewer 2 file read by ffmpeg and by us: the same starts, ends and texts.
#include <gtest/gtest.h>

#include "formats/peer_entries.h"
#include "formats/subviewer.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

TEST(SubViewerFfmpeg, ReadsOurFixtureAlike) {
  if (!test::HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not on the PATH";
  test::ExpectReadLikeFfmpeg(LoadSubViewer, test::DataPath("subviewer/header_and_breaks.sub"));
}

}  // namespace
}  // namespace lanternix
