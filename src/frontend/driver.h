// The batch driver: what the convert button runs. It knows no toolkit; the
// command line and the window reach it through IFrontEnd, and the window
// also through IWindowControls.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "formats/registry.h"
#include "frontend/output_file.h"
#include "frontend/protected_files.h"
#include "frontend/text_encoding.h"
#include "script/retime.h"
#include "script/script.h"

namespace lanternix {

// Items of the option list.
enum TOption : int {
  kOptStripSourceExt = 0, kOptSplitMultiClass = 1, kOptReverseMerge = 2, kOptNoMergeSRT = 3, kOptKeepSRTTags = 4
};
constexpr int kOptionCount = 5;

struct TFileEntry {
  std::string Path;
  bool Checked = true;
  bool Enabled = true;
};

// An entry of this path is read from standard input.
constexpr const char* kStandardStream = "-";

// What the controls hold when a conversion starts.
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

// Writes each file in the encoding it was read in.
constexpr char kSourceEncoding[] = "source";

struct TSaveDialogRequest {
  std::string FileName;    // preset: the dropped file's full path
  std::string InitialDir;  // the output directory text
  std::string DefaultExt;  // ".srt"
  std::string Filter;      // "All Selected Formats|*.srt;"
};

// What every front end gives the driver, and what it is told. The status
// texts are for display; the typed notifications are for counting.
class IFrontEnd {
 public:
  virtual ~IFrontEnd() = default;
  virtual TConvertSettings Settings() const = 0;
  // The file list is read afresh for every entry: a window's user may change
  // it while the driver lets messages be processed.
  virtual int FileCount() const = 0;
  virtual TFileEntry FileEntry(int index) const = 0;
  virtual void SetFileChecked(int index, bool checked) = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  virtual void ShowMessage(const std::string& text) = 0;

  virtual void FileStarted(int /*index*/, const std::string& /*path*/) {}
  virtual void OutputWritten(const std::string& /*path*/) {}
  virtual void FileFailed(const std::string& /*path*/) {}

  // The pipes of a front end that has them; the others raise EFileError.
  // Standard input longer than maxSize raises it too.
  virtual std::string ReadStandardInput(uint64_t maxSize);
  virtual void WriteStandardOutput(const std::string& bytes);
};

// What only a window has. Without one the driver does without.
class IWindowControls {
 public:
  virtual ~IWindowControls() = default;
  virtual void SelectFile(int index) = 0;  // -1: no entry selected
  // The chosen file name, or nothing when the user cancels.
  virtual std::optional<std::string> AskSaveFileName(const TSaveDialogRequest& request) = 0;
  virtual void ProcessMessages() = 0;
  virtual void SetConvertEnabled(bool enabled) = 0;
  virtual void SetErrorLogEnabled(bool enabled) = 0;
};

// What a batch carries from one file to the next; the document is cleared
// of everything else between files.
struct TCarriedState {
  // An SSA file's "Default" style becomes the project defaults, and the
  // files after it are written with them.
  TSubTextFormatting ProjectDefaults;
  // UIDs go on rising through the batch, so items of two files never share one.
  int32_t LastUID = 0;
  // The Lanternix file last written: a later single-class SAMI output's title.
  std::string SAMITitle;
};

// The writers' settings as the controls give them: sizes that do not read
// keep their defaults.
TWriteOptions WriteOptionsOf(const TConvertSettings& settings);
// How many threads a run of that many files converts on: one where standard
// input or output takes part, which take one file at a time in order, and
// never more than there are files to share them.
int ThreadsOfRun(const TConvertSettings& settings, int files, bool standardInput);
// The frame rate a text gives ("25", "23.976", "29,97", "24000/1001"), above 0 and at most
// 1000; nothing for any other text.
std::optional<TFrameRate> ParseFrameRate(std::string_view text);
// Whether some reader takes the file: its extension names one, or the start
// of its text looks like a format that is read. Only that start is read; a
// file that cannot be read is taken by its extension alone.
bool HasReader(const std::string& path);

// The retiming the settings ask for; problem tells what does not read, and
// then the retiming is none.
TRetiming RetimingOf(const TConvertSettings& settings, std::string& problem);

enum class TConvertResult { Completed, NothingToConvert, OutputDirFailed };

class TBatchDriver {
 public:
  TBatchDriver(TScript& script, IFrontEnd& ui, IWindowControls* window = nullptr);

  // The convert button.
  TConvertResult Convert();
  // One file dropped onto the convert button.
  void ConvertSingleFile(const std::string& path);
  // One file read into the document and retimed as a conversion does it
  // before writing, with the front end's settings, and nothing written.
  // False when that failed; the log is in ErrorText(). The document keeps
  // what was read.
  bool ReadOnly(const std::string& path);

  // All log text collected in this run; it only grows.
  const std::string& ErrorText() const { return ErrorText_; }
  // Paths of the files of the last conversion that were not fully converted.
  const std::vector<std::string>& FailedFiles() const { return FailedFiles_; }
  // Whether a file of the last conversion gave more than the one output
  // that standard output takes.
  bool StandardOutputOverflowed() const { return StandardOutputOverflowed_; }

 private:
  // An output's bytes, in the encoding they are written in, and what that
  // encoding could not hold.
  struct TEncodedOutput {
    std::string Encoding;
    TEncodedText Encoded;
    // Written and flushed to disk ahead of its turn (Stage, then
    // SyncStaged), the bytes already let go: at its turn it is only renamed
    // into place.
    std::unique_ptr<TOutputFile> Staged;
  };
  // An output built ahead of its turn, and the options it was built with.
  struct TPrebuilt {
    std::string Path;
    TWriteOptions Options;
    TEncodedOutput Output;
  };
  struct TFileJob;
  class TParallelRun;

  void StartRun();
  void ProtectRunFiles();
  bool EnsureOutputDir() const;
  int JobsOfRun() const;
  size_t ConvertInOrder();
  size_t ConvertInParallel(int jobs);
  // With a job, the file read ahead takes the place of reading it now.
  void ConvertEntry(int index, const std::string& path, TFileJob* job = nullptr);
  void AdoptFile(TFileJob& job);
  void ReadEntry(const std::string& path, int32_t number);
  void LoadFile(const std::string& path, int32_t number);
  const TFormat* ChooseReader(const std::string& path, std::string_view head);
  void ReadAs(const TFormat& format, const TTextLines& lines, int32_t number, const std::string& path);
  void RestartDocument();
  void RequireSubtitles(const std::string& path);
  TTextLines DecodeLines(std::string bytes);
  void Retime();
  std::string ReadSource(const std::string& path);
  const TFormat* NamedReader() const;
  void SaveFile(const std::string& name);
  // One file to write: where, which format, how it is built.
  struct TOutput {
    const TFormat* Format;
    std::string Path;
    TBuildFunction Build;
    int32_t ClassNo;
  };
  std::vector<TOutput> OutputsOf(const std::string& name) const;
  void PlanOutputs(const TFormat& format, const std::string& base, std::vector<TOutput>& outputs) const;
  bool FitsStandardOutput(const std::vector<TOutput>& outputs);
  void Write(const TOutput& output);
  TWriteOptions OptionsFor(const std::string& path, const std::string& samiTitle) const;
  TEncodedOutput BuildOutput(const TOutput& output, const TScript& doc, TWriteOptions options,
                             TOnInterrupt onInterrupt) const;
  TEncodedOutput Encode(const TOutput& output, std::string text) const;
  std::string EncodingOf(const TOutput& output) const;
  void Stage(const std::string& path, TEncodedOutput& output) const;
  static void SyncStaged(TEncodedOutput& output);
  void Store(const std::string& path, TEncodedOutput& output);
  void FlushOutputDirectories();
  bool EndEntry(const std::string& path);
  void LogOutOfMemory(const std::string& path);
  // Keeps what the next file inherits, then clears the document.
  void ClearDocument();
  void ConvertDroppedFile(const std::string& path);
  void CollectLog(const std::string& path);
  std::string BasePath(const std::string& name) const;
  std::string ClassPath(const std::string& base, int classNo, const std::string& ext) const;
  std::string SaveDialogFilter() const;
  bool NamesSource(const std::string& path) const;
  std::string OutputEncoding() const;
  bool OutputMarked() const;
  bool MayWrite(const std::string& path, const std::string& source);
  void RemoveStaleTemporariesBeside(const std::string& path);
  void NotConverted(const std::string& path);
  std::string SourceOf(int32_t classNo) const;

  TScript& Script_;
  IFrontEnd& Ui_;
  IWindowControls& Window_;
  TConvertSettings Settings_;
  TWriteOptions WriteOptions_;
  TRetiming Retiming_;
  std::string RetimingProblem_;  // a retiming that does not read fails every file
  TCarriedState Carried_;
  std::string SourcePath_;  // the file being converted: never written over
  TProtectedFiles Protected_;  // every input of the run, and its log file
  // How it was read: the encoding of its outputs under kSourceEncoding.
  struct TSource {
    std::string Encoding = "UTF-8";
    bool Marked = false;
  } Source_;
  // The outputs of the file being written that were built ahead of their turn.
  std::vector<TPrebuilt> Prebuilt_;
  // The outputs written in this run, each with what it was written from: a
  // later source of the same name must not silently take its place.
  std::map<std::string, std::string> RunOutputs_;
  timespec RunStart_{};  // temporary files older than this are no run's still going
  std::set<std::string> SweptDirs_;
  // The directories outputs were renamed into since they were last flushed, each with one of those outputs.
  std::map<std::string, std::string> Unflushed_;
  TStringList DecodingLog_;  // the log of the file being read, up to its decoding
  std::string ErrorText_;
  std::vector<std::string> FailedFiles_;
  bool StandardOutputOverflowed_ = false;
};

}  // namespace lanternix
