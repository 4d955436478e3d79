// The settings of a conversion, typed: the command line and the window fill
// and check them, and no step of the run reads a text option again.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/registry.h"
#include "script/checks.h"
#include "script/frame_rate.h"
#include "script/retime.h"

namespace lanternix {

// An entry of this path is read from standard input.
constexpr const char* kStandardStream = "-";

// Writes each file in the encoding it was read in.
constexpr char kSourceEncoding[] = "source";

// Where a file's outputs go.
enum class TOutputPlace {
  OutputDir,  // into SaveDir
  Tree,       // into SaveDir, at the source's path under the folder given that it was found in
  Beside,     // into the source's own folder
};

// An output's file name, as literal texts and the fields filled in between.
enum class TNameField { Text, Stem, Ext, Lang, Class, Format };
struct TNamePart {
  TNameField Field = TNameField::Text;
  std::string Text = {};  // for Text
  bool operator==(const TNamePart&) const = default;
};
using TNameTemplate = std::vector<TNamePart>;

// "{stem}.{class}.{ext}": a field with no value (no class for an output of
// every class) takes the separator before it along.
inline const TNameTemplate kDefaultName = {
    {TNameField::Stem}, {TNameField::Text, "."}, {TNameField::Class}, {TNameField::Text, "."}, {TNameField::Ext}};

// What --fix may change before the outputs are planned, as bits.
enum TFix : uint8_t { kFixDurations = 1, kFixGaps = 2, kFixLines = 4, kFixOverlaps = 8, kFixEmpty = 16 };

struct TSettings {
  std::vector<std::string> OutFormats;  // ids of the registry's formats to write
  // The option list.
  bool StripSourceExt = false;   // cut the source file's extension from output names
  bool SplitMultiClass = false;  // one SAMI or Lanternix file per class
  bool ReverseMerge = false;     // join overlapping texts last one first
  bool NoMergeSRT = false;       // do not merge overlapping items in SubRip and WebVTT output
  bool KeepSRTTags = false;      // keep the tags SubRip players show
  TWriteOptions::TTTMLProfile TTMLProfile = TWriteOptions::TTTMLProfile::IMSC;  // what a TTML output follows
  std::string TTMLLang;          // a TTML output's xml:lang; empty: the source's
  int32_t TxtGapMs = -1;         // a transcript's pause that starts a paragraph; -1: a cue a line
  int32_t VideoWidth = 320;      // also the RealText window's width
  int32_t VideoHeight = 240;
  int32_t RTSubtitleHeight = 40;
  TFrameRate Fps = kFilmOnNTSC;  // for MicroDVD files that state none
  int CaptionChannel = 1;        // the CEA-608 channel read from SCC files: 1..4 (CC1..CC4)
  TTimecodeStart STLStart;        // where EBU STL times count from
  // Every time is rescaled by FpsFrom / FpsTo, then shifted.
  TRetiming Retiming;
  // Why the retiming asked for does not read, as a window's fields may hold
  // it: every file of the run then fails with it, unwritten, where the user
  // looks. The command line refuses such a retiming before the run.
  std::string RetimingProblem;
  std::string SaveDir;
  TOutputPlace Place = TOutputPlace::OutputDir;
  TNameTemplate Name = kDefaultName;
  // A folder given stands for the files in it, and in its sub-folders, that
  // some reader takes; else it is refused.
  bool Recursive = false;
  bool FollowLinks = false;  // the walk enters linked folders too
  std::string LogFile;  // written by the front end after the run; no output may take its place
  std::string InputEncoding;             // empty: each file's bytes decide
  std::string OutputEncoding = "UTF-8";  // or kSourceEncoding
  bool ByteOrderMark = false;            // on UTF outputs
  bool KeepExisting = false;  // an output file that exists already is left as it is
  const TFormat* InputFormat = nullptr;  // a reader: every file is read by it, whatever its name says
  bool ToStandardOutput = false;  // the one output goes to standard output, not into SaveDir
  uint64_t MaxOutputSize = uint64_t{2} << 30;  // an output that would be larger is not written
  uint64_t MaxInputSize = uint64_t{2} << 30;   // an input that is larger is not read
  // Files read, parsed and built at once; 0: one per core, 1: one after
  // another. The outputs, logs and status are the same either way.
  int Jobs = 0;
  // Every file is read and its outputs planned and checked, and nothing is
  // written: no directory, no temporary file, no output, no log file.
  bool DryRun = false;
  // The rules that Fixes and CheckOutputs hold the cues to.
  TCheckProfile Profile = *BuiltInProfile("default");
  uint8_t Fixes = 0;          // TFix bits; none: the cues are written as read
  bool CheckOutputs = false;  // each output's findings go into the log as it is written

  bool Writes(const TFormat& format) const;
};

// The option list's items, in the window's order, and the field each sets.
enum TOption : int {
  kOptStripSourceExt = 0, kOptSplitMultiClass = 1, kOptReverseMerge = 2, kOptNoMergeSRT = 3, kOptKeepSRTTags = 4
};
constexpr int kOptionCount = 5;
constexpr std::array<bool TSettings::*, kOptionCount> kOptionList = {
    &TSettings::StripSourceExt, &TSettings::SplitMultiClass, &TSettings::ReverseMerge, &TSettings::NoMergeSRT,
    &TSettings::KeepSRTTags};

// What a window's edit boxes hold, as typed.
struct TFieldTexts {
  std::string XSize = "320";
  std::string YSize = "240";
  std::string RTSubHeight = "40";
  std::string Fps = "23.976";
  std::string TimeShift = "";  // empty: none
  std::string FpsFrom = "";
  std::string FpsTo = "";
};

// The fields as the window has always read them: a size that does not read
// keeps its default, and so does a MicroDVD rate; a retiming that does not
// read is the settings' RetimingProblem.
void ReadFieldTexts(const TFieldTexts& texts, TSettings& settings);

// The writers' settings.
TWriteOptions WriteOptionsOf(const TSettings& settings);
// The frame rate a text gives ("25", "23.976", "29,97", "24000/1001"), above 0 and at most
// 1000; nothing for any other text.
std::optional<TFrameRate> ParseFrameRate(std::string_view text);
// The retiming a shift and two rates give, as typed (empty: none); problem
// tells what does not read, and then the retiming is none.
TRetiming ReadRetiming(std::string_view shift, std::string_view fpsFrom, std::string_view fpsTo,
                       std::string& problem);
// How many threads a run of that many files converts on: one where standard
// input or output takes part, which take one file at a time in order, and
// never more than there are files to share them.
int ThreadsOfRun(const TSettings& settings, int files, bool standardInput);

}  // namespace lanternix
