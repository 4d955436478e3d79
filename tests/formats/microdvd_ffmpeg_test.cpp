// MicroDVD files read by ffmpeg and by us: the same starts, ends and texts,
// and the same styles on each word. ffmpeg is told our default rate,
// 24000/1001: its own takes 23.976 as written, which runs 3.6 ms an hour
// ahead of the video.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/microdvd.h"
#include "formats/peer_entries.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

// Each word of a SubRip text with the tags it stands in, whatever their
// nesting and spelling: "<i><b>x</b></i>" and "<b><i>x</i></b>" both give
// "x[b,i]", and ffmpeg's "<font face=A><font size=2>" is our "<font face=A size=2>".
std::vector<std::string> StyledWords(const std::string& srt) {
  std::vector<std::string> words;
  std::vector<std::vector<std::string>> open;  // the attributes each open tag adds
  for (const std::string& line : SplitLines(srt)) {
    if (line.find("-->") != std::string::npos || (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) &&
                                                   line.find_first_not_of("0123456789") == std::string::npos))
      continue;
    std::string word;
    const auto flush = [&] {
      if (word.empty()) return;
      std::vector<std::string> styles;
      for (const auto& tag : open) styles.insert(styles.end(), tag.begin(), tag.end());
      std::sort(styles.begin(), styles.end());
      std::string shown = word + "[";
      for (const std::string& style : styles) shown += style + ",";
      words.push_back(shown + "]");
      word.clear();
    };
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '<') {
        flush();
        const size_t close = line.find('>', i);
        const std::string tag = LowerCase(line.substr(i + 1, close - i - 1));
        i = close;
        if (tag.starts_with('/')) {
          if (!open.empty()) open.pop_back();
          continue;
        }
        std::vector<std::string> adds;
        if (!tag.starts_with("font")) adds.push_back(tag);
        for (const char* name : {"color", "face", "size"})
          if (const std::string value = TScript::GetTagAttribute(tag, name); !value.empty())
            adds.push_back(std::string(name) + "=" + value);
        open.push_back(adds);
      } else if (line[i] == ' ') {
        flush();
      } else {
        word += line[i];
      }
    }
    flush();
  }
  return words;
}

void CompareStylesWithFfmpeg(const std::string& path) {
  const test::RunResult peer =
      test::Run({"ffmpeg", "-nostdin", "-v", "error", "-subfps", "24000/1001", "-i", path, "-f", "srt", "-"});
  ASSERT_EQ(peer.ExitCode, 0) << peer.Err;
  TScript s;
  test::ReadLines(s, "microdvd", SplitLines(test::ReadFile(path)));
  TWriteOptions tags;
  tags.KeepSRTTags = true;
  const std::vector<std::string> ours = StyledWords(test::Build(s, "srt", -1, tags));
  EXPECT_EQ(ours, StyledWords(peer.Out));
  EXPECT_FALSE(ours.empty());
}

TEST(MicroDVDFfmpeg, ReadsStyleCodesAlike) {
  if (!test::HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not on the PATH";
  CompareStylesWithFfmpeg(test::DataPath("microdvd/style_codes.sub"));
  const std::string dir = test::CorpusDir("sub");
  if (dir.empty()) GTEST_SKIP() << "the corpus is not there";
  CompareStylesWithFfmpeg(dir + "/subforge__simple.sub");
}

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
