// The batch driver: what the convert button runs. It knows no toolkit; the
// window and the command line reach it through IFrontEnd.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "script/script.h"

namespace lanternix {

// Items of the output format list, in the window's order.
enum TOutFormat : int {
  kOutLNX = 0, kOutSAMI = 1, kOutRealText = 2, kOutSRT = 3,
  kOutJacoSub = 4, kOutSSA = 5, kOutZeroG = 6, kOutS2K = 7
};
constexpr int kOutFormatCount = 8;

// Items of the option list.
enum TOption : int {
  kOptStripSourceExt = 0, kOptSplitMultiClass = 1, kOptReverseMerge = 2, kOptNoMergeSRT = 3
};
constexpr int kOptionCount = 4;

struct TFileEntry {
  std::string Path;
  bool Checked = true;
  bool Enabled = true;
};

// What the window's controls hold when a conversion starts.
struct TConvertSettings {
  std::array<bool, kOutFormatCount> OutFormats{};
  std::array<bool, kOptionCount> Options{};
  std::string XSize = "320";
  std::string YSize = "240";
  std::string RTSubHeight = "40";
  std::string SaveDir;
};

struct TSaveDialogRequest {
  std::string FileName;    // preset: the dropped file's full path
  std::string InitialDir;  // the output directory text
  std::string DefaultExt;  // ".srt"
  std::string Filter;      // "All Selected Formats|*.srt;"
};

class IFrontEnd {
 public:
  virtual ~IFrontEnd() = default;
  virtual TConvertSettings Settings() const = 0;
  // The file list is read afresh for every entry: the user may change it
  // while the driver lets messages be processed.
  virtual int FileCount() const = 0;
  virtual TFileEntry FileEntry(int index) const = 0;
  virtual void SetFileChecked(int index, bool checked) = 0;
  virtual void SelectFile(int index) = 0;  // -1: no entry selected
  virtual void SetStatusText(const std::string& text) = 0;
  virtual void ShowMessage(const std::string& text) = 0;
  // The chosen file name, or nothing when the user cancels.
  virtual std::optional<std::string> AskSaveFileName(const TSaveDialogRequest& request) = 0;
  virtual void ProcessMessages() = 0;
  virtual void SetConvertEnabled(bool enabled) = 0;
  virtual void SetErrorLogEnabled(bool enabled) = 0;
};

enum class TConvertResult { Completed, NothingToConvert, OutputDirFailed };

// Whether the path's extension (any letter case) selects one of the readers.
bool HasReaderFor(const std::string& path);

class TBatchDriver {
 public:
  TBatchDriver(TScript& script, IFrontEnd& ui);

  // The convert button.
  TConvertResult Convert();
  // One file dropped onto the convert button.
  void ConvertSingleFile(const std::string& path);

  // The steps of one file; they use the settings read when the conversion
  // started. LoadFile logs what it cannot read, and raises when the file
  // could not be read at all; SaveFile logs a write that fails and raises,
  // ending the file's remaining outputs.
  void LoadFile(const std::string& path, int32_t number);
  void SaveFile(const std::string& name);

  // All log text collected in this run; it only grows.
  const std::string& ErrorText() const { return ErrorText_; }
  // Paths of the files of the last conversion that were not fully converted.
  const std::vector<std::string>& FailedFiles() const { return FailedFiles_; }

 private:
  void CopySettingsToScript();
  bool EnsureOutputDir() const;
  void ConvertEntry(int index, const std::string& path);
  bool EndEntry(const std::string& path);
  void ConvertDroppedFile(const std::string& path);
  void CollectLog(const std::string& path);
  std::string BasePath(const std::string& name) const;
  std::string ClassPath(const std::string& base, int classNo, const std::string& ext) const;
  std::string SaveDialogFilter() const;
  void SaveLNXOutputs(const std::string& base);
  void SaveSAMIOutputs(const std::string& base);
  void SaveRealTextOutputs(const std::string& base);
  void SaveTimelineOutputs(const std::string& base, const std::string& ext, uint8_t formatCode);
  void Write(const std::string& path, const std::function<void(const std::string&)>& write);
  bool NamesSource(const std::string& path) const;

  TScript& Script_;
  IFrontEnd& Ui_;
  TConvertSettings Settings_;
  std::string SourcePath_;  // the file being converted: never written over
  std::string ErrorText_;
  std::vector<std::string> FailedFiles_;
};

}  // namespace lanternix
