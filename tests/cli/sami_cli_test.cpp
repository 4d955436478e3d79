// SAMI and RealText: the real public samples through the command line,
// compared with what ffmpeg reads of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <utility>

#include "formats/timed_text_util.h"
#include "script/text.h"
#include "support/test_util.h"
#include "version.h"

namespace lanternix::test {
namespace {

// ---- Real public samples --------------------------------------------------

// Shown lines are compared, not entries: a multi-language SYNC is one
// ffmpeg entry but one of our files per class.

struct CorpusCase {
  const char* file;     // under the corpus
  const char* charset;  // the file's character set, for ffmpeg; null: ffmpeg finds it
};
const CorpusCase kCorpus[] = {
    {"smi/subsrt__sample.smi", "UTF-8"},
    {"smi/subforge__simple.smi", "UTF-8"},
    {"smi/secretno80__sample_multilang.smi", "UTF-8"},
    {"smi/secretno80__test_mixed.smi", "UTF-8"},
    {"smi/cpm0722__cp949-13.smi", "CP949"},
    {"smi/cpm0722__utf16-12.smi", nullptr},
    {"rt/subforge__simple.rt", "UTF-8"},
};

TEST(SAMIRealTextCli, CorpusKeepsItsTextAsFfmpegReadsIt) {
  if (!HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not on the PATH";
  const std::string corpus = CorpusDir("");
  if (corpus.empty()) GTEST_SKIP() << "the corpus of public samples is absent";
  for (const auto& c : kCorpus) {
    const std::string source = CorpusDir(c.file);
    TempDir out;
    const RunResult r = RunCli({"-q", "-t", "srt", "-o", out.Path().string(), source});
    EXPECT_EQ(r.ExitCode, 0) << c.file << "\n" << r.Err;
    TShownLines ours;
    for (const auto& entry : std::filesystem::directory_iterator(out.Path())) {
      const TShownLines lines = LinesOf(ShownTexts(ReadFile(entry.path().string())));
      ours.insert(lines.begin(), lines.end());
    }
    const std::vector<std::string> charset =
        c.charset == nullptr ? std::vector<std::string>() : std::vector<std::string>{"-sub_charenc", c.charset};
    const TShownLines peer = LinesOf(FfmpegShownTexts(source, charset));
    EXPECT_FALSE(peer.empty()) << c.file;
    EXPECT_EQ(ours, peer) << c.file;
  }
}

}  // namespace
}  // namespace lanternix::test
