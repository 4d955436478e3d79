/*
 * Runs the batch driver against a fake front end and checks what it saves, logs, unticks and
 * shows. A test queues files with AddFile, chooses formats with Tick, usually lets LoadBrings
 * stand in for a reader, then calls Convert or ConvertSingleFile. The fixture keeps one driver,
 * script and front end for a whole test, so a test that converts repeatedly must clear the
 * recorded statuses and outputs whose earlier values would disturb its checks. The log, by
 * contrast, keeps growing from run to run. Settings conversion and frame rate parsing are tested
 * without a driver.
 */
#include "frontend/driver.h"

#include <filesystem>
#include <initializer_list>
#include <regex>
#include <string>
#include <vector>

#include "frontend/fake_front_end.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix::test {
namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;

// Log lines carry the time of day; tests compare them without it.
std::string MaskTimes(const std::string& text) {
  // The closing colon and blank are part of the pattern, so a subtitle time such as 00:00:01,000
  // is left as it is.
  static const std::regex kTime(R"(\d\d:\d\d:\d\d: )");
  return std::regex_replace(text, kTime, "T: ");
}

// Members are initialized in the order declared: Out is built from Dir, and Driver is given Script
// and Ui, so those must stay above what uses them.
class DriverTest : public ::testing::Test {
 protected:
  // Only the input directory is made here. Convert creates Out itself, while tests that need it
  // earlier, or that use ConvertSingleFile to write, create it first.
  void SetUp() override {
    fs::create_directory(Dir / "in");
    Ui.Setup.SaveDir = Out;
    Ui.Setup.StripSourceExt = true;
    Ui.Setup.SplitMultiClass = true;
  }

  // The entry is queued ticked and enabled. With the default empty content a reader has nothing to
  // add, so the script holds just what a LoadBrings hook put there.
  std::string AddFile(const std::string& name, const std::string& bytes = "") {
    const std::string path = Dir / ("in/" + name);
    WriteFile(path, bytes);
    Ui.Files.push_back({path, true, true});
    return path;
  }

  // Formats are appended, so a second call in the same test adds to those already ticked.
  void Tick(std::initializer_list<const char*> formats) {
    for (const char* f : formats) Ui.Setup.OutFormats.push_back(f);
  }

  // What a reader would leave: one timed item in each of these classes. The
  // hook fills the driver's own document, which only a serial run reads into.
  void LoadBrings(const Names& classNames) {
    Ui.Setup.Jobs = 1;
    // The class names are captured by value because the hook runs long after this function has
    // returned. Setting the hook replaces an earlier one, so a test that wants both must keep a
    // copy.
    Ui.OnStatus = [this, classNames](const std::string& status) {
      // The driver also reports other statuses, such as "Saving..."; without this prefix test the
      // items would be added again at those.
      if (status.rfind("Loading...", 0) != 0) return;
      for (const auto& name : classNames) {
        auto item = Script.NewItem();
        item->Class = Script.AddClass(name);
        item->Time = 1000;
        item->Length = 500;
        item->Text = "text";
        item->Status = kStatusText;
        Script.AddItem(std::move(item));
      }
      Script.NormalizeItems();
    };
  }

  // Saved paths relative to the output directory.
  Names SavedNames() const {
    Names names;
    for (const auto& path : Ui.Saved()) {
      // A path outside Out fails the test here, before the prefix and its separator are cut off:
      // Out + "/movie.srt" becomes "movie.srt".
      EXPECT_EQ(path.rfind(Out + "/", 0), 0u) << path;
      names.push_back(path.substr(Out.size() + 1));
    }
    return names;
  }

  TempDir Dir;
  const std::string Out = Dir / "out";
  TScript Script;
  TFakeFrontEnd Ui;
  TBatchDriver Driver{Script, Ui, &Ui};
};

// js and zeg are ticked along with the rest but appear in none of the expected lists: ticking them
// yields no output.
const char* const kAllFormats[] = {"lnx", "smi",   "rt", "srt",
                                  "js", "ssa", "zeg",    "s2k"};

struct OrderCase {
  const char* what;
  Names classes;
  bool split;
  Names want;
};

// One format is finished for both classes before the next begins. Split, two classes in six
// formats give 12 files; not split, lnx and smi write one file each and the other four still write
// two, which makes 10.
const OrderCase kOrders[] = {
    {"one class: no class names", {"A"}, true,
     {"movie.lnx", "movie.smi", "movie.rt", "movie.srt", "movie.ssa", "movie.s2k"}},
    {"two classes, split", {"EN", "KR"}, true,
     {"movie.EN.lnx", "movie.KR.lnx", "movie.EN.smi", "movie.KR.smi", "movie.EN.rt", "movie.KR.rt",
      "movie.EN.srt", "movie.KR.srt", "movie.EN.ssa", "movie.KR.ssa", "movie.EN.s2k", "movie.KR.s2k"}},
    {"two classes, not split: RealText and the timeline formats split anyway", {"EN", "KR"}, false,
     {"movie.lnx", "movie.smi", "movie.EN.rt", "movie.KR.rt", "movie.EN.srt", "movie.KR.srt",
      "movie.EN.ssa", "movie.KR.ssa", "movie.EN.s2k", "movie.KR.s2k"}},
};

TEST_F(DriverTest, WritesTickedFormatsInFixedOrderPerClass) {
  for (const char* f : kAllFormats) Ui.Setup.OutFormats.push_back(f);
  for (const auto& c : kOrders) {
    // The driver unticks what it converts and the front end keeps its records, so each case starts
    // with an emptied list and emptied records.
    Ui.Files.clear();
    Ui.Statuses.clear();
    Ui.Written.clear();
    Ui.Started.clear();
    AddFile("movie.txt");
    Ui.Setup.SplitMultiClass = c.split;
    LoadBrings(c.classes);
    Driver.Convert();
    EXPECT_EQ(SavedNames(), c.want) << c.what;
    EXPECT_TRUE(Driver.FailedFiles().empty()) << c.what << Driver.ErrorText();
  }
}

// A file of no timed subtitle is no conversion, whatever the formats would write of it.
TEST_F(DriverTest, AFileWithoutTimedSubtitlesFailsAndWritesNothing) {
  for (const char* f : kAllFormats) Ui.Setup.OutFormats.push_back(f);
  const std::string empty = AddFile("empty.txt");
  const std::string untimed = AddFile("untimed.txt");
  const std::string good = AddFile("good.txt");
  Ui.Setup.Jobs = 1;  // the hook fills the driver's own document, which only a serial run reads into
  Ui.OnStatus = [&](const std::string& status) {
    // Three outcomes are set up by path: the empty file gets no item, the untimed one gets an item
    // without a time, and the good one gets an item at 1000 ms.
    const bool isGood = status == "Loading..." + good, isUntimed = status == "Loading..." + untimed;
    if (!isGood && !isUntimed) return;
    auto item = Script.NewItem();
    item->Class = Script.AddClass("A");
    item->Time = isGood ? 1000 : NoTimeValue;
    item->Text = "text";
    item->Status = kStatusText;
    Script.AddItem(std::move(item));
  };
  Driver.Convert();
  // An item alone is not enough: the untimed file fails just like the empty one, and the order is
  // that of the list.
  EXPECT_EQ(Driver.FailedFiles(), (Names{empty, untimed}));
  for (const auto& path : Ui.Saved()) EXPECT_NE(path.find("/good."), std::string::npos) << path;
  EXPECT_NE(MaskTimes(Driver.ErrorText()).find("T: Error: no subtitles found in \"" + empty + "\""), std::string::npos);
  // The warnings are of the empty files the hook fills: "No reader for the extension".
  EXPECT_EQ(Ui.Statuses.back(), "Converted 1 of 3 files (" + std::to_string(Ui.Saved().size()) + " outputs), 3 warnings, 2 failed");
  // Failed entries keep their ticks; the converted one loses its tick.
  EXPECT_TRUE(Ui.Files[0].Checked && Ui.Files[1].Checked);
  EXPECT_FALSE(Ui.Files[2].Checked);
}

struct NameCase {
  const char* source;
  bool stripExt;
  const char* saveDirSuffix;
  const char* want;
};

// Only the last extension is stripped, so a.b.c.txt keeps "a.b.c". A name without an extension
// comes out the same with either setting.
const NameCase kNames[] = {
    {"movie.srt", true, "", "movie.lnx"},
    {"movie.srt", false, "", "movie.srt.lnx"},
    {"movie.srt", true, "/", "movie.lnx"},  // a trailing separator is not doubled
    {"a.b.c.txt", true, "", "a.b.c.lnx"},
    {"noext", true, "", "noext.lnx"},
    {"noext", false, "", "noext.lnx"},
};

TEST_F(DriverTest, NamesOutputsAfterTheSource) {
  Tick({"lnx"});
  for (const auto& c : kNames) {
    fs::remove_all(Out);  // an empty source replaces no earlier output
    Ui.Files.clear();
    Ui.Statuses.clear();
    Ui.Written.clear();
    Ui.Started.clear();
    AddFile(c.source);
    LoadBrings({"A"});
    Ui.Setup.StripSourceExt = c.stripExt;
    Ui.Setup.SaveDir = Out + c.saveDirSuffix;
    Driver.Convert();
    EXPECT_EQ(SavedNames(), Names{c.want}) << c.source;
  }
}

// Class names become part of the file name, so separators and control characters each turn into an
// underscore. "../up" becomes ".._up", and after "movie." that reads "movie..._up.srt"; the dots
// are harmless once the slash is gone.
TEST_F(DriverTest, ClassNamesNeverLeaveTheOutputDirectory) {
  Tick({"srt"});
  AddFile("movie.txt");
  LoadBrings({"../up", "a\\b", "tab\there", std::string("nl\ncr\r\x01")});
  Driver.Convert();
  EXPECT_EQ(SavedNames(), (Names{"movie..._up.srt", "movie.a_b.srt", "movie.tab_here.srt",
                                 "movie.nl_cr__.srt"}));
  // The recorded names must also be the names on disk.
  for (const auto& path : Ui.Saved()) EXPECT_TRUE(fs::exists(path)) << path;
}

TEST_F(DriverTest, UnticksEachDoneEntryAndSelectsTheNext) {
  Tick({"lnx"});
  const std::string a = AddFile("a.txt"), b = AddFile("b.txt"), c = AddFile("c.txt");
  LoadBrings({"A"});
  // The entry in the middle is unticked before the run, so it is neither loaded nor counted: the
  // final status says 2 of 2.
  Ui.Files[1].Checked = false;
  EXPECT_EQ(Driver.Convert(), TConvertResult::Completed);
  EXPECT_EQ(Ui.Loaded(), (Names{a, c}));
  for (const auto& entry : Ui.Files) EXPECT_FALSE(entry.Checked) << entry.Path;
  // After entry 0 the selection moves to index 1, although that entry is unticked. After the last
  // entry there is no next one, which is shown as -1.
  EXPECT_EQ(Ui.Selections, (std::vector<int>{1, -1}));
  EXPECT_TRUE(Ui.Statuses.back().starts_with("Converted 2 of 2 files (2 outputs)")) << Ui.Statuses.back();
  // The convert button is disabled for the length of the run and enabled again at its end.
  EXPECT_EQ(Ui.ConvertEnabled, (std::vector<bool>{false, true}));
  // The document is emptied after the last file too, not just between files.
  EXPECT_EQ(Script.Count(), 0);
}

TEST_F(DriverTest, EntriesRemovedMeanwhileEndTheLoop) {
  Tick({"lnx"});
  const std::string a = AddFile("a.txt");
  AddFile("b.txt");
  LoadBrings({"A"});
  // The list shrinks while the run is going on. The driver must go by its current size, not one
  // taken at the start, or it would reach for the removed b.txt; the total in the final status
  // drops to 1 as well.
  Ui.OnUserTurn = [&] { Ui.Files.resize(1); };
  Driver.Convert();
  EXPECT_EQ(Ui.Loaded(), Names{a});
  EXPECT_TRUE(Ui.Statuses.back().starts_with("Converted 1 of 1 file (1 output)")) << Ui.Statuses.back();
}

// An entry that is ticked but disabled is passed over and keeps its tick. Whether a.txt converts
// does not matter here, only that it was loaded.
TEST_F(DriverTest, SkipsDisabledEntries) {
  Tick({"lnx"});
  const std::string a = AddFile("a.txt");
  AddFile("b.txt");
  Ui.Files[1].Enabled = false;
  Driver.Convert();
  EXPECT_EQ(Ui.Loaded(), Names{a});
  EXPECT_TRUE(Ui.Files[1].Checked);
}

struct SettingsCase {
  const char *x, *y, *rt;
  bool reverse, noMerge;
  int32_t width, height, rtHeight;
};

// Text that is not wholly a number falls back to the default: 320, 240 or 40. A leading blank and
// a sign are accepted, so " -7" gives -7, while 99999999999 does not fit an int32_t and gives 40.
const SettingsCase kSettings[] = {
    {"640", "480", "55", false, false, 640, 480, 55},
    {"abc", "", "12x", true, true, 320, 240, 40},
    {" -7", "+9", "99999999999", false, true, -7, 9, 40},
};

// The typed texts pass through ReadFieldTexts first, as those of a window do. Both merge settings
// are negative while the options are positive, so they are expected inverted, and one width serves
// both the video and the RealText window.
TEST(WriteOptionsOf, TakesTheSettingsOfTheControls) {
  for (const auto& c : kSettings) {
    TSettings settings;
    TFieldTexts fields;
    fields.XSize = c.x;
    fields.YSize = c.y;
    fields.RTSubHeight = c.rt;
    ReadFieldTexts(fields, settings);
    settings.ReverseMerge = c.reverse;
    settings.NoMergeSRT = c.noMerge;
    const TWriteOptions options = WriteOptionsOf(settings);
    EXPECT_EQ(options.VideoWidth, c.width) << c.x;
    EXPECT_EQ(options.RTWindowWidth, c.width) << c.x;
    EXPECT_EQ(options.VideoHeight, c.height) << c.y;
    EXPECT_EQ(options.RTSubtitleHeight, c.rtHeight) << c.rt;
    EXPECT_EQ(options.DirectMergeOrder, !c.reverse);
    EXPECT_EQ(options.MergeSRTOverlaps, !c.noMerge);
  }
}

TEST_F(DriverTest, WritesWithTheSettingsOfTheRun) {
  Tick({"rt", "ssa"});
  AddFile("a.txt");
  LoadBrings({"A"});
  Ui.Setup.VideoWidth = 640;
  Ui.Setup.VideoHeight = 480;
  Ui.Setup.RTSubtitleHeight = 55;
  Driver.Convert();
  // RealText combines the video width with its own subtitle height, 640 by 55, not with the video
  // height of 480, which goes to the SSA output.
  EXPECT_NE(ReadFile(Out + "/a.rt").find("width=\"640\" height=\"55\""), std::string::npos);
  EXPECT_NE(ReadFile(Out + "/a.ssa").find("PlayResY: 480\r\n"), std::string::npos);
}

// The placeholder shown for an empty list is a ticked but disabled entry. It must count as
// nothing, with the same result as a truly empty list.
TEST_F(DriverTest, NothingToConvertWithOnlyTheEmptyListEntry) {
  Ui.Files.push_back({"(no files)", true, false});
  EXPECT_EQ(Driver.Convert(), TConvertResult::NothingToConvert);
  EXPECT_EQ(Ui.Statuses, Names{"Nothing to Convert"});
  EXPECT_EQ(Ui.ConvertEnabled, (std::vector<bool>{false, true}));

  Ui.Files.clear();
  Ui.Statuses.clear();
  Ui.Written.clear();
  Ui.Started.clear();
  EXPECT_EQ(Driver.Convert(), TConvertResult::NothingToConvert);
  EXPECT_EQ(Ui.Statuses, Names{"Nothing to Convert"});
}

TEST_F(DriverTest, CreatesOneDirectoryLevelOrStops) {
  // No format is ticked, yet the first run still creates the output directory.
  AddFile("a.txt");
  Driver.Convert();
  EXPECT_TRUE(fs::is_directory(Out));
  EXPECT_TRUE(Ui.Messages.empty());

  // Three ways to fail: the parent does not exist, the path is the regular file added above, and
  // the path is empty.
  for (const std::string& dir : {Dir / "missing/sub", Dir / "in/a.txt", std::string()}) {
    Ui.Messages.clear();
    Ui.Statuses.clear();
    Ui.Written.clear();
    Ui.Started.clear();
    Ui.ConvertEnabled.clear();
    Ui.Setup.SaveDir = dir;
    EXPECT_EQ(Driver.Convert(), TConvertResult::OutputDirFailed) << dir;
    EXPECT_EQ(Ui.Messages, Names{"Failed to create output directory!"}) << dir;
    // The run ends before any file is loaded, so no status appears, but the button must still be
    // enabled again.
    EXPECT_TRUE(Ui.Statuses.empty()) << dir;
    EXPECT_EQ(Ui.ConvertEnabled, (std::vector<bool>{false, true})) << dir;
  }
  // The missing parent must not be left behind as a half-made path.
  EXPECT_FALSE(fs::exists(Dir / "missing"));
}

TEST_F(DriverTest, PicksTheReaderByUpperCasedExtension) {
  // These names must come first: the log accumulates over runs, so a "No reader" line from the
  // loop below would make this check fail.
  for (const char* name : {"a.ssa", "b.SRT", "c.Rt", "d.lnx", "e.smi", "f.zeg", "g.Js", "h.sami", "k.JSS"}) {
    Ui.Files.clear();
    const std::string path = AddFile(name);
    Driver.Convert();
    EXPECT_EQ(Driver.ErrorText().find("No reader"), std::string::npos) << name;
  }
  // Only the last extension counts, so j.srt.bak has no reader. The empty file then gives two
  // messages, one for the missing reader and one for the missing subtitles, and it fails.
  for (const char* name : {"i.txt", "noext", "j.srt.bak"}) {
    Ui.Files.clear();
    const std::string path = AddFile(name);
    Driver.Convert();
    EXPECT_NE(Driver.ErrorText().find("nothing read from \"" + path + "\""), std::string::npos) << name;
    EXPECT_NE(Driver.ErrorText().find("no subtitles found in \"" + path + "\""), std::string::npos) << name;
    EXPECT_EQ(Driver.FailedFiles(), Names{path}) << name;
  }
}

TEST_F(DriverTest, CollectsEachFilesLogUnderItsPath) {
  Tick({"lnx"});
  const std::string missing = Dir / "in/missing.srt";
  Ui.Files.push_back({missing, true, true});
  const std::string other = AddFile("notes.txt");
  // The hook adds an item for the missing file as well, so a single saved output shows that a read
  // error prevents writing even when the document is not empty.
  LoadBrings({"A"});
  Driver.Convert();
  EXPECT_TRUE(SameText("\r\n" + missing + ":\r\n" +
                           "T: Error: Cannot read \"" + missing + "\": No such file or directory\r\n" +
                           "\r\n" + other + ":\r\n" +
                           "T: Warning: No reader for the extension \".TXT\": nothing read from \"" +
                           other + "\"\r\n",
                       MaskTimes(Driver.ErrorText())));
  // A missing reader is just a warning: notes.txt has an item from the hook and therefore does not
  // fail.
  EXPECT_EQ(Driver.FailedFiles(), Names{missing});
  EXPECT_EQ(Ui.ErrorLogEnabled, true);
  // A file that cannot be read writes nothing over earlier outputs and stays ticked.
  EXPECT_TRUE(Ui.Files[0].Checked);
  EXPECT_EQ(Ui.Saved().size(), 1u);

  // The collected text only grows; the failures are those of the last run.
  const std::string before = Driver.ErrorText();
  fs::remove_all(Out);  // an empty source replaces no earlier output
  Ui.Files.erase(Ui.Files.begin());
  // The first run unticked notes.txt, so it must be ticked again to be converted a second time.
  Ui.Files[0].Checked = true;
  Driver.Convert();
  // The old text must be an exact prefix of the new one.
  EXPECT_EQ(Driver.ErrorText().rfind(before, 0), 0u);
  EXPECT_GT(Driver.ErrorText().size(), before.size());
  EXPECT_TRUE(Driver.FailedFiles().empty());
}

// A clean conversion adds not even the path heading, and the error log button is set to disabled.
TEST_F(DriverTest, CleanFileAddsNothingToTheLog) {
  Tick({"srt"});
  AddFile("clean.srt", CrLf({"1", "00:00:01,000 --> 00:00:02,000", "Hello", ""}));
  Driver.Convert();
  EXPECT_EQ(Driver.ErrorText(), "");
  EXPECT_EQ(Ui.ErrorLogEnabled, false);
  EXPECT_EQ(SavedNames(), Names{"clean.srt"});
  EXPECT_TRUE(Driver.FailedFiles().empty());
}

TEST_F(DriverTest, ErrorEndingAnEntryIsLoggedAndTheBatchGoesOn) {
  Tick({"lnx", "smi"});
  const std::string a = AddFile("a.txt"), b = AddFile("b.txt");
  LoadBrings({"A"});
  // The hook of LoadBrings is copied first, since the new hook replaces it and still has to call
  // it to fill the document.
  const auto bringClass = Ui.OnStatus;
  Ui.OnStatus = [&](const std::string& status) {
    bringClass(status);
    // The throw comes while the first format of a.txt is being announced, so neither of its
    // outputs is written.
    if (status == "Saving..." + Out + "/a.lnx") throw std::runtime_error("the window went away");
  };
  Driver.Convert();
  EXPECT_EQ(SavedNames(), (Names{"b.lnx", "b.smi"}));  // a's remaining formats are skipped
  EXPECT_TRUE(Ui.Files[0].Checked);
  EXPECT_FALSE(Ui.Files[1].Checked);
  EXPECT_EQ(Driver.FailedFiles(), Names{a});
  // Collected under a's path, before b's block.
  const std::string log = MaskTimes(Driver.ErrorText());
  // If the error line were absent, stop would be npos, and the comparison with b's heading below
  // would fail.
  const size_t stop = log.find("T: Error: Conversion of \"" + a + "\" stopped: the window went away\r\n");
  EXPECT_LT(log.find("\r\n" + a + ":\r\n"), stop);
  EXPECT_LT(stop, log.find("\r\n" + b + ":\r\n")) << log;
  // The document is emptied on this path too; otherwise a's items would turn up in b's outputs.
  EXPECT_EQ(Script.Count(), 0);
  EXPECT_EQ(Script.ClassCount, 0);
}

// A failed write ends just that output, unlike an exception from the front end, which ends the
// whole entry. The file still counts as failed and stays ticked, although two of its three outputs
// were written.
TEST_F(DriverTest, WriterFailureIsLoggedWithItsPath) {
  Tick({"lnx", "smi", "srt"});
  const std::string a = AddFile("a.txt");
  AddFile("b.txt");
  LoadBrings({"A"});
  // A directory where the file should go: SaveLNX cannot replace it.
  fs::create_directories(Out + "/a.lnx");
  Driver.Convert();
  // The file's other outputs are still written.
  EXPECT_EQ(SavedNames(), (Names{"a.smi", "a.srt", "b.lnx", "b.smi", "b.srt"}));
  EXPECT_EQ(Driver.FailedFiles(), Names{a});
  EXPECT_NE(Driver.ErrorText().find("\"" + Out + "/a.lnx\": Is a directory"), std::string::npos)
      << Driver.ErrorText();
  EXPECT_TRUE(Ui.Files[0].Checked);
}

TEST_F(DriverTest, WriteFailureCaughtByTheGeneralWriterStillFailsTheFile) {
  Tick({"srt"});
  const std::string a = AddFile("a.txt");
  LoadBrings({"A"});
  // A directory in place of the output makes the write fail here as well, this time for the SubRip
  // output; the failure must reach both the log and the list of failed files.
  fs::create_directories(Out + "/a.srt");
  Driver.Convert();
  EXPECT_EQ(Driver.FailedFiles(), Names{a});
  EXPECT_NE(Driver.ErrorText().find(Out + "/a.srt"), std::string::npos) << Driver.ErrorText();
}

TEST_F(DriverTest, NeverWritesOverTheFileBeingConverted) {
  Tick({"lnx", "rt"});
  fs::create_directories(Out);
  const std::string source = Out + "/movie.lnx";
  const std::string original = CrLf({"[LNX]", "not to be lost", "[#SUB]", "Time=1000", "Text=x"});
  // The same file is named directly, through a parent step and through a symbolic link, so
  // comparing path texts would miss two of the three. The link is also called movie.lnx because
  // the output name is taken from the path as given.
  const std::string spellings[] = {source, Dir / "in/../out/movie.lnx", Dir / "link/movie.lnx"};
  fs::create_directory(Dir / "link");
  fs::create_symlink(source, spellings[2]);
  for (const auto& path : spellings) {
    WriteFile(source, original);
    // Replacing the list brings back a ticked entry for the next spelling.
    Ui.Files = {{path, true, true}};
    Ui.Statuses.clear();
    Ui.Written.clear();
    Ui.Started.clear();
    Driver.Convert();
    EXPECT_EQ(ReadFile(source), original) << path;
    EXPECT_NE(Driver.ErrorText().find("Cannot write \"" + Out + "/movie.lnx\": it is the file being converted"),
              std::string::npos)
        << path;
    // The failures are those of the latest run, so this holds for the current spelling.
    EXPECT_EQ(Driver.FailedFiles(), Names{path});
    EXPECT_EQ(SavedNames(), Names{"movie.rt"}) << path;  // the other outputs go on
  }
}

// The output has the source's file name but lies in another directory, so it is a different file
// and the older output there is replaced.
TEST_F(DriverTest, SameNameInAnotherDirectoryIsWritten) {
  Tick({"lnx"});
  fs::create_directories(Out);
  WriteFile(Out + "/movie.lnx", "older output\r\n");
  AddFile("movie.lnx", CrLf({"[LNX]", "", "[#SUB]", "Time=1000", "Text=x"}));
  Driver.Convert();
  EXPECT_EQ(SavedNames(), Names{"movie.lnx"});
  EXPECT_TRUE(Driver.FailedFiles().empty()) << Driver.ErrorText();
}

// The SSA Default style is 20 from the edges; writing it leaves the project
// defaults that later outputs and files use as they were.
TEST_F(DriverTest, SSAOutputDoesNotChangeTheProjectDefaults) {
  AddFile("a.txt");
  AddFile("b.txt");
  LoadBrings({"A"});
  // Outputs are written in the fixed order, not the ticked one, so a.smi comes before a.ssa. The
  // first SAMI output that could show changed defaults is b.smi, which is why that one is read
  // below.
  Tick({"ssa", "smi"});
  Driver.Convert();
  EXPECT_NE(ReadFile(Out + "/a.ssa").find(",20,0,1\r\n"), std::string::npos);
  EXPECT_EQ(Script.ProjectDefaults().MarginTop, 0);
  EXPECT_NE(ReadFile(Out + "/b.smi").find("margin-bottom:0pt; margin-top:0pt;"), std::string::npos);
}

// ---- What a batch carries from file to file ----------------------------------

TEST_F(DriverTest, AnSSADefaultStyleCarriesToTheFilesAfterIt) {
  // The list order matters: a.ssa must be read first. b.srt has no styles of its own, so the
  // Georgia font in its output can only come from the file before it.
  Tick({"ssa"});
  AddFile("a.ssa", CrLf({"[Script Info]", "PlayResX: 1280", "PlayResY: 720", "[V4 Styles]",
                         "Style: Default,Georgia,31,1,2,3,0,0,0,1,2,3,2,10,10,10,0,0", "[Events]",
                         "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Hi"}));
  AddFile("b.srt", CrLf({"1", "00:00:01,000 --> 00:00:02,000", "Hello", ""}));
  Driver.Convert();
  const std::string b = ReadFile(Out + "/b.ssa");
  EXPECT_NE(b.find("Style: Default,Georgia,31,"), std::string::npos);
  // Its size counts in the resolution it was made for: at the writer's own it would draw twice as big.
  EXPECT_NE(b.find("PlayResX: 1280\r\nPlayResY: 720\r\n"), std::string::npos) << b;
}

// Each file brings one item. Emptying the document between files must not restart the UID counter,
// or both items would be UID 1.
TEST_F(DriverTest, UIDsRiseThroughTheBatch) {
  Tick({"lnx"});
  const std::string entry = CrLf({"1", "00:00:01,000 --> 00:00:02,000", "Hello", ""});
  AddFile("a.srt", entry);
  AddFile("b.srt", entry);
  Driver.Convert();
  EXPECT_NE(ReadFile(Out + "/a.lnx").find("UID=1\r\n"), std::string::npos);
  EXPECT_NE(ReadFile(Out + "/b.lnx").find("UID=2\r\n"), std::string::npos);
}

TEST_F(DriverTest, ALanternixOutputTitlesLaterSAMIOutputs) {
  Tick({"smi"});
  const std::string entry = CrLf({"1", "00:00:01,000 --> 00:00:02,000", "Hello", ""});
  AddFile("a.srt", entry);
  Driver.Convert();
  EXPECT_NE(ReadFile(Out + "/a.smi").find("<Title></Title>"), std::string::npos);
  // lnx joins smi for the second run and is written before it for each file, so each SAMI title
  // names the lnx file just written. The first run had no lnx output, hence the empty title.
  Tick({"lnx"});
  // The first run unticked a.srt; without this tick its SAMI output would keep the empty title.
  Ui.Files[0].Checked = true;
  AddFile("b.srt", entry);
  Driver.Convert();
  EXPECT_NE(ReadFile(Out + "/a.smi").find("<Title>a.lnx</Title>"), std::string::npos);
  EXPECT_NE(ReadFile(Out + "/b.smi").find("<Title>b.lnx</Title>"), std::string::npos);
}

// ---- Single-file conversion -------------------------------------------

TEST_F(DriverTest, SingleFileAsksForANameAndWritesIntoTheOutputDirectory) {
  Tick({"lnx", "srt", "ssa", "s2k"});
  // ConvertSingleFile does not create the output directory.
  fs::create_directories(Out);
  const std::string path = AddFile("drop.txt");
  LoadBrings({"A"});
  // Only the base name of the answer is used: the directory is ignored, the last extension is
  // dropped, and "chosen.name" is shared by the four formats after a single dialog.
  Ui.DialogAnswer = "/elsewhere/chosen.name.srt";
  Ui.Setup.VideoWidth = 999;
  Driver.ConvertSingleFile(path);
  ASSERT_EQ(Ui.Dialogs.size(), 1u);
  EXPECT_EQ(Ui.Dialogs[0].FileName, path);
  EXPECT_EQ(Ui.Dialogs[0].InitialDir, Out);
  EXPECT_EQ(Ui.Dialogs[0].DefaultExt, ".srt");
  EXPECT_EQ(SavedNames(),
            (Names{"chosen.name.lnx", "chosen.name.srt", "chosen.name.ssa", "chosen.name.s2k"}));
  EXPECT_EQ(Ui.Statuses.back(), "Conversion Completed");
  EXPECT_EQ(Script.Count(), 0);
  // Neither the log nor the list are touched.
  EXPECT_TRUE(Driver.ErrorText().empty());
  // AddFile also queued the file in the list, which shows that a single conversion leaves the tick
  // alone.
  EXPECT_TRUE(Ui.Files[0].Checked);
  EXPECT_TRUE(Ui.ConvertEnabled.empty());
}

// No answer is set, which the fake front end treats as a cancelled dialog. The file was already
// loaded by then, so the document must still be emptied.
TEST_F(DriverTest, SingleFileCancelledWritesNothing) {
  Tick({"srt"});
  const std::string path = AddFile("drop.txt");
  LoadBrings({"A"});
  Driver.ConvertSingleFile(path);
  EXPECT_EQ(Ui.Dialogs.size(), 1u);
  EXPECT_TRUE(Ui.Saved().empty());
  EXPECT_EQ(Ui.Statuses.back(), "Conversion Terminated");
  EXPECT_EQ(Script.Count(), 0);
}

TEST_F(DriverTest, SingleFileWithoutItemsAsksNothingAndFails) {
  const std::string path = AddFile("empty.txt");
  Ui.DialogAnswer = "x.srt";
  Driver.ConvertSingleFile(path);
  EXPECT_TRUE(Ui.Dialogs.empty());
  // The exact list shows that nothing is announced between loading and ending.
  EXPECT_EQ(Ui.Statuses, (Names{"Loading..." + path, "Conversion Terminated"}));
  EXPECT_EQ(Driver.FailedFiles(), Names{path});
  EXPECT_EQ(Script.ClassCount, 0);
  EXPECT_FALSE(fs::exists(Out));  // the output directory is not made here
}

// A read error ends in the same status as a cancelled dialog, but it also lists the file as
// failed, logs the reason and enables the error log.
TEST_F(DriverTest, SingleFileFailureIsNotReportedAsDone) {
  const std::string missing = Dir / "in/gone.srt";
  Driver.ConvertSingleFile(missing);
  EXPECT_EQ(Ui.Statuses.back(), "Conversion Terminated");
  EXPECT_EQ(Driver.FailedFiles(), Names{missing});
  EXPECT_NE(Driver.ErrorText().find("Cannot read \"" + missing + "\""), std::string::npos);
  EXPECT_EQ(Ui.ErrorLogEnabled, true);
}

struct FilterCase {
  std::vector<const char*> ticked;
  const char* want;
};

// The patterns come in the writers' fixed order whatever the order of ticking, each ending in a
// semicolon. js and zeg add no pattern, and with nothing ticked just the label and its bar remain.
const FilterCase kFilters[] = {
    {{"srt"}, "All Selected Formats|*.srt;"},
    {{"s2k", "ssa", "srt", "rt", "smi", "lnx", "js", "zeg"},
     "All Selected Formats|*.lnx;*.smi;*.rt;*.srt;*.ssa;*.s2k;"},
    {{}, "All Selected Formats|"},
};

TEST_F(DriverTest, SingleFileDialogFiltersTheTickedFormats) {
  const std::string path = AddFile("drop.txt");
  // The dialog appears only for a file with items, so the hook is needed to see a filter. With no
  // answer set, each round ends cancelled.
  LoadBrings({"A"});
  for (const auto& c : kFilters) {
    Ui.Setup.OutFormats = {};
    for (const char* f : c.ticked) Ui.Setup.OutFormats.push_back(f);
    Ui.Dialogs.clear();
    Driver.ConvertSingleFile(path);
    ASSERT_EQ(Ui.Dialogs.size(), 1u);
    EXPECT_EQ(Ui.Dialogs[0].Filter, c.want);
  }
}

// A known extension is enough, whatever the content and even if the file does not exist. Otherwise
// the content decides, so a missing .txt file and a directory have no reader.
TEST_F(DriverTest, HasReaderByExtensionOrContent) {
  EXPECT_TRUE(HasReader(AddFile("any.srt", "not subtitles at all")));
  EXPECT_TRUE(HasReader(Dir / "in/missing.SRT"));
  EXPECT_TRUE(HasReader(AddFile("frames.txt", "{25}{50}x\n")));
  EXPECT_TRUE(HasReader(AddFile("script", "[Script Info]\nTitle: x\n")));
  EXPECT_FALSE(HasReader(AddFile("notes.txt", "Just notes\n")));
  EXPECT_FALSE(HasReader(Dir / "in/missing.txt"));
  EXPECT_FALSE(HasReader(Dir / "in"));
}

struct TFrameRateCase {
  const char* text;
  std::optional<TFrameRate> want;
};

// Rounded NTSC rates become exact fractions: 29,97 is read as 30000/1001, with a comma as good as
// a point. 1000 is the highest rate shown to pass, since 1000.5 is refused, and trailing
// characters, even one blank, refuse the whole text.
const TFrameRateCase kFrameRates[] = {
    {"25", TFrameRate{25, 1}}, {"23.976", kFilmOnNTSC}, {"29,97", TFrameRate{30000, 1001}},
    {"1000", TFrameRate{1000, 1}}, {"0.5", TFrameRate{1, 2}},
    {"0", std::nullopt}, {"-25", std::nullopt}, {"1000.5", std::nullopt}, {"", std::nullopt},
    {"25 ", std::nullopt}, {"25fps", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt},
};

TEST(ParseFrameRate, ReadsRatesAboveZero) {
  for (const auto& c : kFrameRates) EXPECT_EQ(ParseFrameRate(c.text), c.want) << c.text;
}

// The command line refuses such settings; a window passes its fields as typed.
TEST_F(DriverTest, RetimingThatDoesNotReadFailsEveryFileUnwritten) {
  Tick({"srt"});
  const std::string a = AddFile("a.srt"), b = AddFile("b.srt");
  LoadBrings({"A"});
  // The bad text is kept in the settings and found out during the run, so each file fails with
  // nothing saved.
  ReadFieldTexts({.TimeShift = "soon"}, Ui.Setup);
  Driver.Convert();
  EXPECT_EQ(Driver.FailedFiles(), (Names{a, b}));
  EXPECT_TRUE(Ui.Saved().empty());
  EXPECT_NE(MaskTimes(Driver.ErrorText()).find("T: Error: The time shift \"soon\" does not read"), std::string::npos)
      << Driver.ErrorText();
  EXPECT_TRUE(Ui.Files[0].Checked);

  Ui.DialogAnswer = "drop.srt";
  // The single conversion checks the same settings: even with a name ready for the dialog it
  // writes nothing.
  Driver.ConvertSingleFile(a);
  EXPECT_TRUE(Ui.Saved().empty());
  EXPECT_EQ(Driver.FailedFiles(), Names{a});
}

TEST_F(DriverTest, RetimesBetweenReadingAndWriting) {
  Tick({"srt"});
  LoadBrings({"A"});
  // The rate change comes before the shift: 1000 and 1500 ms become 500 and 750, then 250 and 500.
  // Shifting first would give 375 for the start. From 25 to 50 frames per second the times halve
  // because the same frame is reached in half the time.
  ReadFieldTexts({.TimeShift = "-0:00:00.250", .FpsFrom = "25", .FpsTo = "50"}, Ui.Setup);
  AddFile("a.srt");
  Driver.Convert();  // 1000 to 1500 ms, halved, then 250 earlier
  ASSERT_EQ(SavedNames(), Names{"a.srt"});
  EXPECT_NE(ReadFile(Out + "/a.srt").find("00:00:00,250 --> 00:00:00,500"), std::string::npos)
      << ReadFile(Out + "/a.srt");
}

}  // namespace
}  // namespace lanternix::test
