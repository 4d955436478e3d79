// A batch converted on several threads gives what a serial run gives: the
// same files with the same bytes, the same log, status and notifications,
// including what one file carries to the next.
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "frontend/driver.h"
#include "frontend/fake_front_end.h"
#include "script/time_value.h"
#include "support/descriptor_limit.h"
#include "support/test_util.h"

namespace lanternix::test {
namespace {

namespace fs = std::filesystem;

// Everything a run shows, with the output directory and the times of day masked.
struct TRunRecord {
  std::map<std::string, std::string> Outputs;  // name -> bytes
  std::string Log;
  std::vector<std::string> Statuses, Started, Written, Failed;
  std::vector<bool> Checked;
};

std::string Masked(std::string text, const std::string& out) {
  static const std::regex kTime(R"(\d\d:\d\d:\d\d)");
  for (size_t at; (at = text.find(out)) != std::string::npos;) text.replace(at, out.size(), "OUT");
  return std::regex_replace(text, kTime, "T");
}

std::vector<std::string> Masked(std::vector<std::string> texts, const std::string& out) {
  for (auto& text : texts) text = Masked(text, out);
  return texts;
}

// A back colour that does not read is the one of the project defaults.
std::string Style(const std::string& font, int size, const std::string& back) {
  return "Style: Default," + font + "," + std::to_string(size) + ",1,2,3," + back + ",0,0,1,2,3,2,10,10,10,0,0";
}

class ParallelBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(Dir / "in");
    const std::string srt = CrLf({"1", "00:00:01,000 --> 00:00:04,000", "<i>First</i>", "", "2",
                                  "00:00:02,000 --> 00:00:05,000", "Second", "line", ""});
    Add("a.srt", srt);
    // Its Default style becomes the project defaults of the files after it.
    Add("b.ssa", CrLf({"[Script Info]", "PlayResY: 720", "[V4 Styles]", Style("Georgia", 31, "7"), "[Events]",
                       "Dialogue: 0,0:00:01.00,0:00:02.00,Default,Ann,0,0,0,,Hi",
                       "Dialogue: 0,0:00:01.50,0:00:03.00,Default,,0,0,0,,{\\i1}there"}));
    // UIDs of its own: which stay depends on the UIDs of the files before it.
    Add("c.lnx", ReadFile(DataPath("lnx/canonical.lnx")));
    // Its style takes the back colour of b's.
    Add("d.ssa", CrLf({"[V4 Styles]", Style("Verdana", 18, "unreadable"), "[Events]",
                       "Dialogue: 0,0:00:05.00,0:00:06.00,Default,,0,0,0,,Later"}));
    Files.push_back({(Dir.Path() / "in/missing.srt").string(), true, true});
    Add("e.smi", ReadFile(DataPath("sami/two_languages.smi")));
    Add("f.txt", "no reader for this\r\n");
    Add("g.srt", srt);
    Add("h.srt", CrLf({"1", "00:01:00,000 --> 00:01:02,000", "Last", ""}));
    // Outputs of megabytes, handed to their staged files part by part.
    Add("i.srt", LongSubRip(40000));
    // Its outputs are a's and i's names: built and put on disk ahead, then
    // refused at their turn, they must leave nothing behind.
    fs::create_directory(Dir / "in/again");
    Add("again/a.srt", CrLf({"1", "00:02:00,000 --> 00:02:02,000", "Not a's", ""}));
    Add("again/i.srt", LongSubRip(30000));
  }

  // Entries two seconds apart, each overlapping the next.
  static std::string LongSubRip(int entries) {
    std::string text;
    const auto time = [](int32_t ms) { return ClockText(ms, kCommaClock); };
    for (int k = 0; k < entries; ++k) {
      text += std::to_string(k + 1) + "\r\n" + time(2000 * k) + " --> " + time(2000 * k + 2500) + "\r\nEntry " +
              std::to_string(k) + "\r\nsecond line\r\n\r\n";
    }
    return text;
  }

  void Add(const std::string& name, const std::string& bytes) {
    const std::string path = Dir / ("in/" + name);
    WriteFile(path, bytes);
    Files.push_back({path, true, true});
  }

  // Files of one entry each, in a directory of their own.
  void AddSmallFiles(size_t count) {
    fs::create_directory(Dir / "in/many");
    for (size_t k = 0; k < count; ++k) {
      const std::string number = std::to_string(k);
      Add("many/" + number + ".srt", CrLf({"1", "00:00:01,000 --> 00:00:02,000", "No. " + number, ""}));
    }
  }

  TRunRecord Run(int jobs, const std::string& name) {
    const std::string out = Dir / name;
    fs::create_directories(out + "/g.lnx");  // g's Lanternix output fails: no SAMI title from it
    TScript script;
    TFakeFrontEnd ui;
    ui.Files = Files;
    ui.Setup.SaveDir = out;
    ui.Setup.StripSourceExt = true;
    ui.Setup.SplitMultiClass = Split;
    ui.Setup.OutFormats = {"lnx", "smi", "srt", "ssa"};
    ui.Setup.Jobs = jobs;
    if (OnStatus) ui.OnStatus = [&ui, this](const std::string& status) { OnStatus(ui, status); };
    TBatchDriver driver(script, ui, &ui);
    driver.Convert();
    TRunRecord record;
    for (const auto& file : fs::directory_iterator(out))
      if (file.is_regular_file()) record.Outputs[file.path().filename().string()] = ReadFile(file.path().string());
    record.Log = Masked(driver.ErrorText(), out);
    record.Statuses = Masked(ui.Statuses, out);
    record.Started = ui.Started;
    record.Written = Masked(ui.Written, out);
    record.Failed = driver.FailedFiles();
    for (const auto& entry : ui.Files) record.Checked.push_back(entry.Checked);
    return record;
  }

  void ExpectSame(const TRunRecord& serial, const TRunRecord& parallel) {
    for (const auto& [name, bytes] : parallel.Outputs) EXPECT_FALSE(name.starts_with(".lanternix-")) << name;
    ASSERT_EQ(serial.Outputs.size(), parallel.Outputs.size());
    for (const auto& [name, bytes] : serial.Outputs) {
      ASSERT_TRUE(parallel.Outputs.contains(name)) << name;
      EXPECT_TRUE(SameText(bytes, parallel.Outputs.at(name))) << name;
    }
    EXPECT_TRUE(SameText(serial.Log, parallel.Log));
    EXPECT_EQ(serial.Statuses, parallel.Statuses);
    EXPECT_EQ(serial.Started, parallel.Started);
    EXPECT_EQ(serial.Written, parallel.Written);
    EXPECT_EQ(serial.Failed, parallel.Failed);
    EXPECT_EQ(serial.Checked, parallel.Checked);
  }

  TempDir Dir;
  std::vector<TFileEntry> Files;
  bool Split = true;
  std::function<void(TFakeFrontEnd&, const std::string&)> OnStatus;
};

TEST_F(ParallelBatchTest, EightThreadsWriteWhatOneWrites) {
  for (const bool split : {true, false}) {
    Split = split;
    const TRunRecord serial = Run(1, split ? "serial" : "serial-whole");
    // The batch shows what it should carry, or the comparison proves little.
    ASSERT_NE(serial.Outputs.at("h.ssa").find("Style: Default,Verdana,18,1,2,3,7,"), std::string::npos)
        << serial.Outputs.at("h.ssa");
    ASSERT_NE(serial.Outputs.at("a.smi").find("<Title>a.lnx</Title>"), std::string::npos);
    // The missing file, the one without a reader, g, and the second a and i.
    ASSERT_EQ(serial.Failed.size(), 5u) << serial.Log;
    ASSERT_GT(serial.Outputs.at("i.srt").size(), size_t{2} << 20);
    for (const int jobs : {2, 8}) {
      SCOPED_TRACE(std::to_string(jobs) + " threads, split " + std::to_string(split));
      ExpectSame(serial, Run(jobs, "parallel" + std::to_string(jobs) + (split ? "" : "-whole")));
    }
  }
}

// Entries unticked while the first file converts are left out, though a
// parallel run has read them already; what they would have carried (the SSA
// style) must not reach the files after them.
TEST_F(ParallelBatchTest, EntriesUntickedDuringTheRunAreLeftOut) {
  OnStatus = [](TFakeFrontEnd& ui, const std::string& status) {
    if (status.find("Loading...") == 0 && status.find("a.srt") != std::string::npos)
      ui.Files[1].Checked = ui.Files[6].Checked = false;
  };
  const TRunRecord serial = Run(1, "serial");
  ASSERT_EQ(serial.Outputs.count("b.ssa"), 0u);
  ExpectSame(serial, Run(8, "parallel"));
}

// Small files are read and written far ahead of their turn: their outputs
// must not hold more descriptors than the process may open, or the files
// past that fail with "Too many open files".
TEST_F(ParallelBatchTest, MoreOutputsThanDescriptors) {
  Files.clear();
  AddSmallFiles(150);
  const TDescriptorLimit limit(64);
  const TRunRecord serial = Run(1, "serial");
  ASSERT_TRUE(serial.Failed.empty()) << serial.Log;
  ASSERT_EQ(serial.Outputs.size(), 600u);
  ExpectSame(serial, Run(8, "parallel"));
}

// However small its files, a batch reads only so far ahead of the file whose
// turn it is: thousands of one-entry files held gigabytes when only their
// bytes were counted. What was read ahead while a long first file was
// built shows as the outputs staged beside their names at its turn.
TEST_F(ParallelBatchTest, SmallFilesAreNotAllReadAhead) {
  Files.clear();
  Add("long.srt", LongSubRip(250000));
  constexpr size_t kSmallFiles = 400;
  AddSmallFiles(kSmallFiles);
  const fs::path out = Dir / "parallel";
  std::optional<size_t> staged;
  OnStatus = [&](TFakeFrontEnd&, const std::string& status) {
    if (staged || !status.starts_with("Loading...")) return;
    staged = 0;
    for (const auto& file : fs::directory_iterator(out))
      *staged += file.path().filename().string().starts_with(".lanternix-");
  };
  const TRunRecord run = Run(8, "parallel");
  ASSERT_TRUE(run.Failed.empty()) << run.Log;
  ASSERT_TRUE(staged);
  EXPECT_GT(*staged, 0u);
  EXPECT_LT(*staged, kSmallFiles * 4) << "every small file's four outputs were staged ahead";
}

}  // namespace
}  // namespace lanternix::test
