// The native format end to end through the command line.
#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/text_encoding.h"
#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

using test::DataPath;
using test::ReadFile;
using test::RunCli;
using test::SameText;
using test::TempDir;

// An older Lanternix file in Windows-1251 is read through the same decoding
// step as every other input: written as it was read it is the same file, and
// in UTF-8 the same text.
TEST(LnxCli, ALegacyCodePageFileReadsAndWritesBack) {
  TempDir in, same, utf8;
  const std::string text = ReadFile(DataPath("lnx/canonical.lnx"));
  const std::string legacy = EncodeText(text, "windows-1251").Bytes;
  test::WriteFile(in / "old.lnx", legacy);
  auto r = RunCli({"-q", "--no-split", "-t", "lnx", "--input-encoding", "windows-1251", "--output-encoding",
                   "source", "-o", same.Path().string(), in / "old.lnx"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_NE(r.Err.find("Read as windows-1251 (chosen)"), std::string::npos) << r.Err;
  EXPECT_TRUE(SameText(legacy, ReadFile(same / "old.lnx")));
  r = RunCli({"-q", "--no-split", "-t", "lnx", "--input-encoding", "cp1251", "-o", utf8.Path().string(),
              in / "old.lnx"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_TRUE(SameText(text, ReadFile(utf8 / "old.lnx")));
}

TEST(LnxCli, OneFilePerClassHoldsThatClassOnly) {
  TempDir out;
  const auto r = RunCli({"-q", "-t", "lnx", "-o", out.Path().string(), DataPath("lnx/canonical.lnx")});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_FALSE(std::filesystem::exists(out / "canonical.lnx"));
  struct Want { const char* file; std::vector<int32_t> uids; };
  for (const Want& w : {Want{"canonical.Eng.lnx", {1, 5, 9}}, Want{"canonical.Jpn.lnx", {2, 7}}}) {
    TScript s;
    test::ReadLines(s, "lnx", SplitLines(ReadFile(out / w.file)));
    std::vector<int32_t> uids;
    for (int32_t i = 0; i < s.Count(); ++i) uids.push_back(s.Item(i).UID);
    EXPECT_EQ(uids, w.uids) << w.file;
  }
}

// SubRip output is the same whether the script went through the native format or not.
TEST(LnxCli, SubRipThroughLnxGivesTheSameSubRip) {
  TempDir direct, native, back;
  auto r = RunCli({"-q", "-t", "lnx,srt", "-o", direct.Path().string(), DataPath("lnx/overlap.srt")});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  r = RunCli({"-q", "-t", "srt", "-o", back.Path().string(), direct / "overlap.lnx"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  const std::string want = ReadFile(direct / "overlap.srt");
  EXPECT_NE(want.find("Привет = [#SUB]"), std::string::npos) << want;
  EXPECT_TRUE(SameText(want, ReadFile(back / "overlap.srt")));
}

TEST(LnxCli, UnwritableOutputFailsTheFile) {
  TempDir out;
  std::filesystem::create_directory(out / "canonical.lnx");
  const auto r = RunCli({"-q", "--no-split", "-t", "lnx", "-o", out.Path().string(), DataPath("lnx/canonical.lnx")});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Err.find("canonical.lnx"), std::string::npos) << r.Err;
}

}  // namespace
}  // namespace lanternix
