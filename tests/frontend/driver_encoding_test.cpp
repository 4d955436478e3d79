// The driver's two encoding edges: every file is decoded before its reader
// runs, every output is encoded after its writer has built it.
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "frontend/driver.h"
#include "frontend/fake_front_end.h"
#include "frontend/text_encoding.h"
#include "script/time_value.h"
#include "support/test_util.h"

namespace lanternix::test {
namespace {

// SubRip text that our SubRip writer gives back unchanged.
const std::string kSubRip = CrLf({"1", "00:00:01,000 --> 00:00:02,000", "Привет, мир", "", "2",
                                  "00:00:03,000 --> 00:00:04,000", "Ещё раз", ""});

std::string Bytes(const std::string& text, const char* encoding) { return EncodeText(text, encoding).Bytes; }

// The log without the times of day and without the file headings.
std::vector<std::string> LogLines(const std::string& log) {
  static const std::regex kTime(R"(^\d\d:\d\d:\d\d: )");
  std::vector<std::string> lines;
  for (const std::string& line : SplitLines(log))
    if (std::regex_search(line, kTime)) lines.push_back(std::regex_replace(line, kTime, ""));
  return lines;
}

class DriverEncodingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Ui.Setup.SaveDir = Dir.Path().string();
    Ui.Setup.StripSourceExt = false;
    Ui.Setup.OutFormats = {"srt"};
  }

  // Converts one file named in.srt by a fresh driver; the output's bytes.
  std::string Convert(const std::string& bytes) {
    WriteFile(Dir / "in.srt", bytes);
    Ui.Files = {{Dir / "in.srt", true, true}};
    TBatchDriver driver(Script, Ui, &Ui);
    driver.Convert();
    Log = LogLines(driver.ErrorText());
    Failed = driver.FailedFiles();
    return std::filesystem::exists(Dir / "in.srt.srt") ? ReadFile(Dir / "in.srt.srt") : "(none)";
  }

  TempDir Dir;
  TScript Script;
  TFakeFrontEnd Ui;
  std::vector<std::string> Log;
  std::vector<std::string> Failed;
};

struct TReadCase {
  const char* Why;
  std::string Bytes;
  const char* Chosen;
  std::vector<std::string> Log;
};

const TReadCase kReads[] = {
    {"plain UTF-8", kSubRip, "", {}},
    {"UTF-8 with a mark", "\xEF\xBB\xBF" + kSubRip, "", {}},
    {"UTF-16 LE with a mark", "\xFF\xFE" + Bytes(kSubRip, "UTF-16LE"), "", {"Info: Read as UTF-16LE (byte-order mark)"}},
    {"UTF-16 BE without", Bytes(kSubRip, "UTF-16BE"), "", {"Info: Read as UTF-16BE (pattern)"}},
    {"a chosen code page", Bytes(kSubRip, "windows-1251"), "cp1251", {"Info: Read as windows-1251 (chosen)"}},
    {"KOI8-R", Bytes(kSubRip, "KOI8-R"), "koi8-r", {"Info: Read as KOI8-R (chosen)"}},
};

TEST_F(DriverEncodingTest, ReadersGetUtf8AndTheLogSaysHowAFileWasRead) {
  for (const auto& c : kReads) {
    Ui.Setup.InputEncoding = c.Chosen;
    EXPECT_TRUE(SameText(kSubRip, Convert(c.Bytes))) << c.Why;
    EXPECT_EQ(Log, c.Log) << c.Why;
    EXPECT_TRUE(Failed.empty()) << c.Why;
  }
}

TEST_F(DriverEncodingTest, InvalidBytesAreWarnedOfOnce) {
  const std::string bytes = CrLf({"1", "00:00:01,000 --> 00:00:02,000", "a\xFF" "b\xFE", ""});
  Ui.Setup.InputEncoding = "UTF-8";
  EXPECT_TRUE(SameText(CrLf({"1", "00:00:01,000 --> 00:00:02,000", "a\uFFFDb\uFFFD", ""}), Convert(bytes)));
  EXPECT_EQ(Log, std::vector<std::string>{"Warning: 2 byte sequences invalid in UTF-8 read as U+FFFD, the first in line 3"});
  EXPECT_TRUE(Failed.empty());
}

// A file in a code page with lines in UTF-8 among its own: each is read as
// UTF-8, and the log says so once.
TEST_F(DriverEncodingTest, LinesInUtf8InsideACodePageAreReadAsUtf8AndToldOnce) {
  const auto entry = [](int second, const std::string& text) {
    const std::string at = (second < 10 ? "00:00:0" : "00:00:") + std::to_string(second);
    return CrLf({std::to_string(second), at + ",000 --> " + at + ",500", text, ""});
  };
  std::string text, bytes;
  for (int second = 1; second <= 30; ++second) {
    const bool utf8 = second == 20 || second == 21;
    const std::string e = entry(second, utf8 ? "＃Be near me when my light is low,＃" : "Voilà l'été, où ça coûte 5 €");
    text += e;
    bytes += utf8 ? e : Bytes(e, "windows-1252");
  }
  EXPECT_TRUE(SameText(text, Convert(bytes)));
  EXPECT_EQ(Log, (std::vector<std::string>{"Info: Read as windows-1252 (detected)",
                                           "Warning: 2 lines in UTF-8 read as UTF-8, not windows-1252, the first in line 79"}));
}

struct TWriteCase {
  const char* Output;
  bool Mark;
  std::string SourceBytes;
  std::string Want;
};

const TWriteCase kWrites[] = {
    {"UTF-8", false, Bytes(kSubRip, "windows-1251"), kSubRip},
    {"UTF-8", true, kSubRip, "\xEF\xBB\xBF" + kSubRip},
    {"windows-1251", false, kSubRip, Bytes(kSubRip, "windows-1251")},
    {"UTF-16", false, kSubRip, "\xFF\xFE" + Bytes(kSubRip, "UTF-16LE")},
    {"UTF-16BE", true, kSubRip, "\xFE\xFF" + Bytes(kSubRip, "UTF-16BE")},
    // As read: a code page stays one, a marked UTF-16 file keeps its mark.
    {"source", false, Bytes(kSubRip, "windows-1251"), Bytes(kSubRip, "windows-1251")},
    {"source", false, "\xFF\xFE" + Bytes(kSubRip, "UTF-16LE"), "\xFF\xFE" + Bytes(kSubRip, "UTF-16LE")},
    {"source", false, kSubRip, kSubRip},
};

TEST_F(DriverEncodingTest, WritesTheChosenOutputEncoding) {
  Ui.Setup.InputEncoding = "";
  for (const auto& c : kWrites) {
    Ui.Setup.OutputEncoding = c.Output;
    Ui.Setup.ByteOrderMark = c.Mark;
    // Detection is not what is tested here: the code page is named.
    Ui.Setup.InputEncoding = c.SourceBytes == Bytes(kSubRip, "windows-1251") ? "windows-1251" : "";
    EXPECT_EQ(Convert(c.SourceBytes), c.Want) << c.Output << (c.Mark ? " with a mark" : "");
    EXPECT_TRUE(Failed.empty()) << c.Output;
  }
}

TEST_F(DriverEncodingTest, ALossyOutputIsWrittenButFailsTheFile) {
  Ui.Setup.OutputEncoding = "windows-1251";
  const std::string text = CrLf({"1", "00:00:01,000 --> 00:00:02,000", "Привет", "", "2",
                                 "00:00:03,000 --> 00:00:04,000", "日本 и €", ""});
  EXPECT_EQ(Convert(text), Bytes(ReplaceAll(text, "日本", "??"), "windows-1251"));
  EXPECT_EQ(Failed, std::vector<std::string>{Dir / "in.srt"});
  EXPECT_EQ(Log, std::vector<std::string>{"Error: Cannot write 2 characters in windows-1251: written as \"?\", "
                                          "the first in line 7 of \"" + Dir / "in.srt.srt" + "\""});
}

// An output of megabytes goes to its file part by part as it is built: the
// file is the one the whole text gives, one mark at its head, and a lossy
// character deep in it is found on its line.
TEST_F(DriverEncodingTest, ALongOutputIsWrittenAsItsWholeText) {
  std::string text;
  constexpr int kEntries = 60000, kLossy = 45000;
  for (int k = 1; k <= kEntries; ++k) {
    const std::string times = ClockText(1000 * k, kCommaClock) + " --> " + ClockText(1000 * k + 500, kCommaClock);
    text += std::to_string(k) + "\r\n" + times + "\r\n" + (k == kLossy ? "Запись 日本" : "Запись " + std::to_string(k)) +
            "\r\n\r\n";
  }
  ASSERT_GT(text.size(), size_t{3} << 20);
  // Where they part, rather than megabytes of both.
  Ui.Setup.OutputEncoding = "UTF-16";
  EXPECT_TRUE(SameText("\xFF\xFE" + Bytes(text, "UTF-16LE"), Convert(text)));
  Ui.Setup.OutputEncoding = "windows-1251";
  EXPECT_TRUE(SameText(Bytes(ReplaceAll(text, "日本", "??"), "windows-1251"), Convert(text)));
  EXPECT_EQ(Log, std::vector<std::string>{"Error: Cannot write 2 characters in windows-1251: written as \"?\", "
                                          "the first in line " + std::to_string(4 * kLossy - 1) + " of \"" +
                                          Dir / "in.srt.srt" + "\""});
}

// WebVTT allows no other encoding: the run's choice applies to the other outputs only.
TEST_F(DriverEncodingTest, WebVTTIsWrittenInUtf8WhateverTheChoice) {
  Ui.Setup.InputEncoding = "windows-1251";
  Ui.Setup.OutFormats = {"srt", "vtt"};
  for (const char* output : {"source", "windows-1251", "UTF-16"}) {
    Ui.Setup.OutputEncoding = output;
    EXPECT_EQ(Convert(Bytes(kSubRip, "windows-1251")),
              output == std::string("source") ? Bytes(kSubRip, "windows-1251") : Bytes(kSubRip, output));
    EXPECT_EQ(ReadFile(Dir / "in.srt.vtt"),
              "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nПривет, мир\n\n00:00:03.000 --> 00:00:04.000\nЕщё раз\n")
        << output;
    EXPECT_TRUE(Failed.empty()) << output;
  }
}

TEST_F(DriverEncodingTest, AnUnknownInputEncodingEndsTheEntry) {
  Ui.Setup.InputEncoding = "cp99999";
  EXPECT_EQ(Convert(kSubRip), "(none)");
  EXPECT_EQ(Failed, std::vector<std::string>{Dir / "in.srt"});
  EXPECT_EQ(Log, std::vector<std::string>{"Error: Unknown text encoding \"cp99999\""});
}

}  // namespace
}  // namespace lanternix::test
