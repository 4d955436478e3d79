// Encodings end to end, against ffmpeg and iconv: real files of known
// encodings are read as ffmpeg reads them when told the encoding, and what
// we write ffmpeg reads without being told.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "formats/timed_text_util.h"
#include "script/text.h"
#include "support/test_util.h"

namespace lanternix::test {
namespace {

namespace fs = std::filesystem;

// The lines alone, blanks run together: formats differ in how precisely
// they keep times, and SAMI is HTML, where blanks collapse.
std::set<std::string> TextsOf(const std::vector<TShownText>& entries) {
  std::set<std::string> texts;
  for (const auto& [start, line] : LinesOf(entries)) {
    std::string text;
    for (char c : line)
      if (c != ' ' || text.empty() || text.back() != ' ') text += c;
    texts.insert(text);
  }
  return texts;
}

struct TCorpusCase {
  const char* File;
  const char* Charset;  // for ffmpeg; null where ffmpeg finds it by the byte-order mark
};

const TCorpusCase kCorpus[] = {
    {"srt/subtitleedit__auto_detect_windows-1251.srt", "CP1251"},
    {"srt/subtitleedit__auto_detect_windows-1250.srt", "CP1250"},
    {"srt/pysrt__windows-1252.srt", "CP1252"},
    {"srt/pysrt__bom-utf-16-le.srt", nullptr},
    {"srt/pysrt__bom-utf-16-be.srt", nullptr},
    {"smi/cpm0722__cp949-13.smi", "CP949"},
    {"ssa/subtitlesparser__HP2.ssa", "CP1252"},
};

std::vector<TShownText> FfmpegReadsSource(const TCorpusCase& c) {
  const std::vector<std::string> options =
      c.Charset == nullptr ? std::vector<std::string>() : std::vector<std::string>{"-sub_charenc", c.Charset};
  return FfmpegShownTexts(CorpusDir(c.File), options);
}

// The one output of a one-class source.
std::string OnlyOutput(const TempDir& out) {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(out.Path())) files.push_back(entry.path().string());
  EXPECT_EQ(files.size(), 1u);
  return files.empty() ? std::string() : files.front();
}

TEST(EncodingFfmpegPeer, CorpusFilesReadAsFfmpegReadsThemInTheirEncoding) {
  if (!HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not on the PATH";
  if (CorpusDir("").empty()) GTEST_SKIP() << "the corpus of public samples is absent";
  for (const auto& c : kCorpus) {
    TempDir out;
    const RunResult r = RunCli({"-q", "-t", "srt", "--no-merge", "-o", out.Path().string(), CorpusDir(c.File)});
    EXPECT_EQ(r.ExitCode, 0) << c.File << "\n" << r.Err;
    const TShownLines peer = LinesOf(FfmpegReadsSource(c));
    EXPECT_FALSE(peer.empty()) << c.File;
    EXPECT_EQ(LinesOf(ShownTexts(ReadFile(OnlyOutput(out)))), peer) << c.File;
  }
}

// Without -sub_charenc ffmpeg takes UTF-8 and rejects anything else.
TEST(EncodingFfmpegPeer, OurOutputsNeedNoCharsetOption) {
  if (!HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not on the PATH";
  if (CorpusDir("").empty()) GTEST_SKIP() << "the corpus of public samples is absent";
  for (const auto& c : kCorpus) {
    if (c.Charset == nullptr) continue;
    const std::set<std::string> want = TextsOf(FfmpegReadsSource(c));
    for (const char* format : {"srt", "ssa", "smi", "rt"}) {
      TempDir out;
      const RunResult r = RunCli({"-q", "-t", format, "--no-merge", "-o", out.Path().string(), CorpusDir(c.File)});
      EXPECT_EQ(r.ExitCode, 0) << c.File << " to " << format << "\n" << r.Err;
      const std::string output = OnlyOutput(out);
      const RunResult peer = test::Run({"ffmpeg", "-nostdin", "-v", "error", "-i", output, "-f", "srt", "-"});
      EXPECT_EQ(peer.Err.find("Invalid UTF-8"), std::string::npos) << c.File << " to " << format << ": " << peer.Err;
      EXPECT_EQ(TextsOf(ShownTexts(peer.Out)), want) << c.File << " to " << format;
    }
  }
}

// One frame as libass draws a SubStation file over black, as raw RGB bytes.
std::string LibassFrame(const std::string& path, double seconds) {
  const RunResult r = Run({"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i", "color=c=black:s=640x360:r=10:d=45",
                           "-vf", "subtitles=" + path, "-ss", std::to_string(seconds), "-frames:v", "1", "-f",
                           "rawvideo", "-pix_fmt", "rgb24", "-"});
  EXPECT_EQ(r.ExitCode, 0) << path << ": " << r.Err;
  return r.Out;
}

// A player draws the Cyrillic of a windows-1251 film, not its bytes as Latin
// letters: our SSA frame equals that of a hand-made UTF-8 file holding the
// same line under our own styles.
TEST(EncodingFfmpegPeer, LibassDrawsTheCyrillicOfAWindows1251Source) {
  if (!HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not on the PATH";
  const std::string corpus = CorpusDir("srt");
  if (corpus.empty()) GTEST_SKIP() << "corpus not present";
  TempDir out;
  const RunResult r = RunCli({"-q", "-t", "ssa", "-o", out.Path().string(),
                              corpus + "/subtitleedit__auto_detect_windows-1251.srt"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  const std::string ours = out / "subtitleedit__auto_detect_windows-1251.ssa";
  const std::string written = ReadFile(ours);
  const size_t events = written.find("[Events]");
  ASSERT_NE(events, std::string::npos);
  const size_t format = written.find("\r\n", written.find("Format:", events)) + 2;
  WriteFile(out / "reference.ssa",
            written.substr(0, format) +
                "Dialogue: 0,0:00:39.20,0:00:42.11,Default,,0,0,0,,"
                "\u0413 \u041E \u0420 \u0428 \u0422 \u0410 \u041A   3\\N{\\i1}"
                "\u0418\u0437 \u0437\u043E\u0440\u0435 \u0432\u0440\u0435\u043C\u0435\u043D\u0430 "
                "\u0434\u043E\u043B\u0430\u0437\u0438\u043C\u043E,{\\i0}\r\n");
  const std::string want = LibassFrame(out / "reference.ssa", 40);
  ASSERT_EQ(want.size(), 640u * 360u * 3u);
  EXPECT_NE(want, std::string(want.size(), '\0'));  // a line is drawn at all
  EXPECT_EQ(LibassFrame(ours, 40), want);
}

TEST(EncodingCli, ACodePageOutputIsIconvOfTheUtf8Output) {
  if (!HaveProgram("iconv")) GTEST_SKIP() << "iconv is not on the PATH";
  const std::string source = CorpusDir("srt/subtitleedit__auto_detect_windows-1251.srt");
  if (source.empty()) GTEST_SKIP() << "the corpus of public samples is absent";
  TempDir utf8, cp1251;
  RunResult r = RunCli({"-q", "-t", "srt,ssa", "-o", utf8.Path().string(), source});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  r = RunCli({"-q", "-t", "srt,ssa", "--output-encoding", "windows-1251", "-o", cp1251.Path().string(), source});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  for (const char* name : {"subtitleedit__auto_detect_windows-1251.srt", "subtitleedit__auto_detect_windows-1251.ssa"}) {
    const RunResult converted = test::Run({"iconv", "-f", "UTF-8", "-t", "CP1251", utf8 / name});
    ASSERT_EQ(converted.ExitCode, 0) << name;
    EXPECT_TRUE(ReadFile(cp1251 / name) == converted.Out) << name;
  }
}

TEST(EncodingCli, ACharacterTheCodePageLacksFailsTheFile) {
  TempDir in, out;
  WriteFile(in / "mixed.srt", CrLf({"1", "00:00:01,000 --> 00:00:02,000", "Привет", "", "2",
                                    "00:00:03,000 --> 00:00:04,000", "日本", ""}));
  const RunResult r = RunCli({"-q", "--output-encoding", "cp1251", "-o", out.Path().string(), in / "mixed.srt"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Err.find("Cannot write 2 characters in windows-1251: written as \"?\", the first in line 7"),
            std::string::npos)
      << r.Err;
  EXPECT_NE(ReadFile(out / "mixed.srt").find("\r\n??\r\n"), std::string::npos);
}

// A subtitle editor's byte-order mark is no part of the first entry's number.
TEST(EncodingCli, AByteOrderMarkIsNotText) {
  TempDir in, out;
  WriteFile(in / "marked.srt", "\xEF\xBB\xBF" + CrLf({"1", "00:00:01,000 --> 00:00:02,000", "Hello", ""}));
  const RunResult r = RunCli({"-q", "-o", out.Path().string(), in / "marked.srt"});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Err, "");
  EXPECT_EQ(ReadFile(out / "marked.srt"), CrLf({"1", "00:00:01,000 --> 00:00:02,000", "Hello", ""}));
}

}  // namespace
}  // namespace lanternix::test
