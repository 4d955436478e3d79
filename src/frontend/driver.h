// The batch driver: what the convert button runs. It knows no toolkit; the
// command line and the window reach it through IFrontEnd, and the window
// also through IWindowControls. A file's conversion is the steps of
// load.h (source, decode, read, retime), plan.h, build.h and store.h; the
// driver runs them for each file of the list, in order or through the
// parallel batch, and collects the log.
#pragma once

#include <string>
#include <vector>

#include "frontend/front_end.h"
#include "frontend/parallel_batch.h"
#include "frontend/read.h"
#include "frontend/run.h"
#include "frontend/run_log.h"
#include "frontend/settings.h"
#include "frontend/store.h"
#include "script/script.h"

namespace lanternix {

enum class TConvertResult { Completed, NothingToConvert, OutputDirFailed };

class TBatchDriver : private IFileTurns {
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
  const std::string& ErrorText() const { return Log_.Text(); }
  // Paths of the files of the last conversion that were not fully converted.
  const std::vector<std::string>& FailedFiles() const { return FailedFiles_; }
  // What the last Convert() came to.
  const TRunCounts& Counts() const { return Counts_; }
  // Whether a file of the last conversion gave more than the one output
  // that standard output takes.
  bool StandardOutputOverflowed() const { return StandardOutputOverflowed_; }

 private:
  // The batch's questions, at each file's turn.
  void ConvertAt(int index, const TFileEntry& entry, TPreparedFile* prepared) override;
  void NotConverted(const std::string& path) override;
  const TRun& Run() const override { return Run_; }

  void StartRun();
  void ProtectRunFiles();
  bool EnsureOutputDir() const;
  int JobsOfRun() const;
  size_t ConvertInOrder();
  bool ReadEntry(const std::string& path, int32_t number, TLoadFor purpose = TLoadFor::Conversion);
  bool Adopt(TPreparedFile& prepared);
  void SaveFile(const TInputFile& source);
  bool FitsStandardOutput(const std::vector<TOutput>& outputs);
  void Write(const TOutput& output);
  void WriteEncoded(const TOutput& output, const std::string& path, const std::string& source);
  TEncodedOutput BuildOrTake(const TOutput& output, const TWriteOptions& options);
  void FlushOutputDirectories();
  bool EndEntry(const std::string& path);
  void LogOutOfMemory(const std::string& path);
  // Keeps what the next file inherits, then clears the document.
  void ClearDocument();
  bool ConvertDroppedFile(const std::string& path);
  void CollectLog(const std::string& path);
  std::string SaveDialogFilter() const;
  std::string SourceOf(int32_t classNo) const;

  TScript& Script_;
  IFrontEnd& Ui_;
  IWindowControls& Window_;
  TSettings Settings_;
  TRun Run_;
  TOutputStore Store_;
  std::string SourcePath_;  // the file being converted: never written over
  TSourceEncoding Source_;
  int32_t Fixes_ = 0;  // what --fix changed in the file being converted  // how it was read: the encoding of its outputs "as the source"
  // The outputs of the file being written that were built ahead of their turn.
  std::vector<TPrebuilt> Prebuilt_;
  TRunLog Log_;
  std::vector<std::string> FailedFiles_;
  TRunCounts Counts_;
  bool StandardOutputOverflowed_ = false;
};

}  // namespace lanternix
