// The driver's front end on a terminal: the file list is the command line's
// files, status goes to stderr, and there is nobody to answer a dialog.
#pragma once

#include <string>
#include <vector>

#include "frontend/driver.h"
#include "frontend/inputs.h"

namespace lanternix::cli {

class TCliFrontEnd : public IFrontEnd {
 public:
  TCliFrontEnd(TSettings settings, const std::vector<TInputFile>& files, bool quiet);

  TSettings Settings() const override { return Settings_; }
  int FileCount() const override { return static_cast<int>(Entries_.size()); }
  TFileEntry FileEntry(int index) const override { return Entries_.at(static_cast<size_t>(index)); }
  void SetFileChecked(int index, bool checked) override;
  void SetStatusText(const std::string& text) override;
  void ShowMessage(const std::string& text) override;
  void FileStarted(int, const std::string&) override { ++FilesStarted_; }
  // Kept for the end: the log comes before it, so the count is the last line.
  // On standard output, one a line, for a script to read.
  void WouldWrite(const std::string& path) override;
  void RunEnded(const TRunCounts& counts) override { CountLine_ = CountLine(counts); }
  std::string ReadStandardInput(uint64_t maxSize) override;
  void WriteStandardOutput(const std::string& bytes) override;

  // Ends a progress line left on the terminal.
  void FinishStatus();
  // The count line, unless --quiet or the run did not end (interrupted).
  void PrintCountLine() const;

 private:
  void ShowProgress(const std::string& text);

  TSettings Settings_;
  std::vector<TFileEntry> Entries_;
  bool Quiet_;
  bool Terminal_;
  bool ProgressShown_ = false;
  int FilesStarted_ = 0;
  std::string CountLine_;
};

}  // namespace lanternix::cli
