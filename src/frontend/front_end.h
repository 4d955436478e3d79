// What the command line and the window give a conversion, and what they are
// told. The core knows no toolkit: a front end is these interfaces.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "frontend/run_counts.h"
#include "frontend/settings.h"
#include "script/diagnostics.h"

namespace lanternix {

struct TFileEntry {
  std::string Path;
  bool Checked = true;
  bool Enabled = true;
  // The folder given that the file was found in; empty for a file given itself.
  std::string Folder = {};
};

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
  virtual TSettings Settings() const = 0;
  // The file list is read afresh for every entry: a window's user may change
  // it while the driver lets messages be processed.
  virtual int FileCount() const = 0;
  virtual TFileEntry FileEntry(int index) const = 0;
  virtual void SetFileChecked(int index, bool checked) = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  virtual void ShowMessage(const std::string& text) = 0;

  virtual void FileStarted(int /*index*/, const std::string& /*path*/) {}
  virtual void OutputWritten(const std::string& /*path*/) {}
  // A dry run would write this output ("-": standard output); nothing is written.
  virtual void WouldWrite(const std::string& /*path*/) {}
  virtual void FileFailed(const std::string& /*path*/) {}
  // Every diagnostic of the run, as it joins the log.
  virtual void Reported(const TDiagnostic& /*diagnostic*/) {}
  // A batch ran to its end (not interrupted): by default the count line is the status.
  virtual void RunEnded(const TRunCounts& counts) { SetStatusText(CountLine(counts)); }
  // A parallel batch waits for a file's turn: a window keeps itself answering here.
  virtual void Waiting() {}

  // The pipes of a front end that has them; the others raise EFileError.
  // Standard input longer than maxSize raises it too.
  virtual std::string ReadStandardInput(uint64_t maxSize);
  virtual void WriteStandardOutput(const std::string& bytes);
};

// What only a window has. Without one the driver does without.
class IWindowControls {
 public:
  virtual ~IWindowControls() = default;
  // After each file: -1 when no entry follows. A window lets its user act here.
  virtual void SelectFile(int index) = 0;
  // The chosen file name, or nothing when the user cancels.
  virtual std::optional<std::string> AskSaveFileName(const TSaveDialogRequest& request) = 0;
  virtual void SetConvertEnabled(bool enabled) = 0;
  virtual void SetErrorLogEnabled(bool enabled) = 0;
};

// A front end without a window: nothing to select, ask or enable.
IWindowControls& NoWindow();

// A front end with settings and an empty list, that nobody watches: for a
// driver or a stage that reads a file it is handed and reports to no one.
class TSilentFrontEnd : public IFrontEnd {
 public:
  explicit TSilentFrontEnd(TSettings settings = {}) : Settings_(std::move(settings)) {}
  TSettings Settings() const override { return Settings_; }
  int FileCount() const override { return 0; }
  TFileEntry FileEntry(int) const override { return {}; }
  void SetFileChecked(int, bool) override {}
  void SetStatusText(const std::string&) override {}
  void ShowMessage(const std::string&) override {}

 private:
  TSettings Settings_;
};

}  // namespace lanternix
