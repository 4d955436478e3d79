// A front end for driving TBatchDriver in tests: a file list, settings, and
// a record of everything the driver shows.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontend/driver.h"

namespace lanternix::test {

class TFakeFrontEnd : public IFrontEnd, public IWindowControls {
 public:
  TSettings Setup;
  std::vector<TFileEntry> Files;
  std::vector<int> Selections;  // every SelectFile, in order
  std::vector<std::string> Statuses;
  std::vector<std::string> Started;  // every FileStarted path, in order
  std::vector<std::string> Written;  // every OutputWritten path, in order
  std::vector<std::string> Failed;   // every FileFailed path, in order
  std::vector<std::string> Messages;
  std::vector<TSaveDialogRequest> Dialogs;
  std::optional<std::string> DialogAnswer;
  std::vector<bool> ConvertEnabled;
  std::optional<bool> ErrorLogEnabled;
  // Runs on every status text, before it is recorded.
  std::function<void(const std::string&)> OnStatus;
  // Runs where a window lets its user act: after each file, and while a batch waits.
  std::function<void()> OnUserTurn;

  TSettings Settings() const override { return Setup; }
  int FileCount() const override { return static_cast<int>(Files.size()); }
  TFileEntry FileEntry(int index) const override { return Files.at(static_cast<size_t>(index)); }
  void SetFileChecked(int index, bool checked) override { Files.at(static_cast<size_t>(index)).Checked = checked; }
  void SelectFile(int index) override {
    Selections.push_back(index);
    if (OnUserTurn) OnUserTurn();
  }
  void Waiting() override {
    if (OnUserTurn) OnUserTurn();
  }
  void SetStatusText(const std::string& text) override {
    if (OnStatus) OnStatus(text);
    Statuses.push_back(text);
  }
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  void FileStarted(int, const std::string& path) override { Started.push_back(path); }
  void OutputWritten(const std::string& path) override { Written.push_back(path); }
  void FileFailed(const std::string& path) override { Failed.push_back(path); }
  std::optional<std::string> AskSaveFileName(const TSaveDialogRequest& request) override {
    Dialogs.push_back(request);
    return DialogAnswer;
  }
  void SetConvertEnabled(bool enabled) override { ConvertEnabled.push_back(enabled); }
  void SetErrorLogEnabled(bool enabled) override { ErrorLogEnabled = enabled; }

  // The outputs written and the files started, in order.
  const std::vector<std::string>& Saved() const { return Written; }
  const std::vector<std::string>& Loaded() const { return Started; }
};

}  // namespace lanternix::test
