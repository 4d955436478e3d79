// What the controls hold when a conversion starts, and what a run makes of
// it once, before its first file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/registry.h"
#include "script/frame_rate.h"
#include "script/retime.h"

namespace lanternix {

// Items of the option list.
enum TOption : int {
  kOptStripSourceExt = 0, kOptSplitMultiClass = 1, kOptReverseMerge = 2, kOptNoMergeSRT = 3, kOptKeepSRTTags = 4
};
constexpr int kOptionCount = 5;

// An entry of this path is read from standard input.
constexpr const char* kStandardStream = "-";

// Writes each file in the encoding it was read in.
constexpr char kSourceEncoding[] = "source";

struct TConvertSettings {
  std::vector<std::string> OutFormats;  // ids of the registry's formats to write
  std::array<bool, kOptionCount> Options{};
  std::string XSize = "320";
  std::string YSize = "240";
  std::string RTSubHeight = "40";
  std::string Fps = "23.976";  // frames per second for MicroDVD files that state none
  std::string SaveDir;
  std::string LogFile;  // written by the front end after the run; no output may take its place
  std::string InputEncoding;             // empty: each file's bytes decide
  std::string OutputEncoding = "UTF-8";  // or kSourceEncoding
  bool ByteOrderMark = false;            // on UTF outputs
  bool KeepExisting = false;  // an output file that exists already is left as it is
  std::string InputFormat;    // a registry id: every file is read by it, whatever its name says
  bool ToStandardOutput = false;  // the one output goes to standard output, not into SaveDir
  uint64_t MaxOutputSize = uint64_t{2} << 30;  // an output that would be larger is not written
  uint64_t MaxInputSize = uint64_t{2} << 30;   // an input that is larger is not read
  // As typed; empty for none. Every time is rescaled by FpsFrom / FpsTo,
  // then moved by TimeShift.
  std::string TimeShift;
  std::string FpsFrom;
  std::string FpsTo;
  // Files read, parsed and built at once; 0: one per core, 1: one after
  // another. The outputs, logs and status are the same either way.
  int Jobs = 0;

  bool Writes(const TFormat& format) const;
};

// The writers' settings as the controls give them: sizes that do not read
// keep their defaults.
TWriteOptions WriteOptionsOf(const TConvertSettings& settings);
// The frame rate a text gives ("25", "23.976", "29,97", "24000/1001"), above 0 and at most
// 1000; nothing for any other text.
std::optional<TFrameRate> ParseFrameRate(std::string_view text);
// The retiming the settings ask for; problem tells what does not read, and
// then the retiming is none.
TRetiming RetimingOf(const TConvertSettings& settings, std::string& problem);
// How many threads a run of that many files converts on: one where standard
// input or output takes part, which take one file at a time in order, and
// never more than there are files to share them.
int ThreadsOfRun(const TConvertSettings& settings, int files, bool standardInput);

// The settings as every step of a run takes them, read from the controls' once.
struct TRunSettings {
  TConvertSettings Controls;
  TWriteOptions WriteOptions;
  TRetiming Retiming;
  std::string RetimingProblem;  // a retiming that does not read fails every file
  const TFormat* NamedReader = nullptr;  // the reader --from names, if it names one

  static TRunSettings Of(TConvertSettings controls);
};

}  // namespace lanternix
