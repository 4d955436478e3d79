// The batch driver: each ticked file is read by the reader the registry
// picks for its extension, written once per ticked format into the output
// directory, and its log collected. A failure is logged and counted, never
// passed over; one failed output does not keep the others from being written.
#include "frontend/driver.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "frontend/entry_warnings.h"
#include "frontend/output_checks.h"
#include "frontend/output_file.h"
#include "script/quoted.h"
#include "script/text.h"
#include "script/time_value.h"

namespace lanternix {

namespace fs = std::filesystem;

namespace {

// A front end without a window: nothing to select, ask, pump or enable.
class TNoWindow : public IWindowControls {
 public:
  void SelectFile(int) override {}
  std::optional<std::string> AskSaveFileName(const TSaveDialogRequest&) override { return std::nullopt; }
  void SetConvertEnabled(bool) override {}
  void SetErrorLogEnabled(bool) override {}
};

IWindowControls& WindowOrNone(IWindowControls* window) { return window ? *window : NoWindow(); }

// Enables the convert button again however the conversion ends.
class TConvertEnabler {
 public:
  explicit TConvertEnabler(IWindowControls& window) : Window_(window) {}
  ~TConvertEnabler() { Window_.SetConvertEnabled(true); }
  TConvertEnabler(const TConvertEnabler&) = delete;
  TConvertEnabler& operator=(const TConvertEnabler&) = delete;

 private:
  IWindowControls& Window_;
};

}  // namespace

IWindowControls& NoWindow() {
  static TNoWindow none;
  return none;
}

TBatchDriver::TBatchDriver(TScript& script, IFrontEnd& ui, IWindowControls* window)
    : Script_(script), Ui_(ui), Window_(WindowOrNone(window)), Run_(script), Log_(ui) {}

void TBatchDriver::StartRun() {
  Settings_ = Ui_.Settings();
  FailedFiles_.clear();
  Counts_ = {};
  StandardOutputOverflowed_ = false;
  Store_.Start(Settings_);
  ProtectRunFiles();
}

// The inputs are known before anything is written: a file later in the
// list is as much a source as the one being converted.
void TBatchDriver::ProtectRunFiles() {
  std::vector<std::string> inputs;
  for (int i = 0; i < Ui_.FileCount(); ++i) inputs.push_back(Ui_.FileEntry(i).Path);
  Store_.Protect(Settings_.LogFile, inputs);
}

TConvertResult TBatchDriver::Convert() {
  Window_.SetConvertEnabled(false);
  StartRun();
  TConvertEnabler enabler(Window_);
  if (!EnsureOutputDir()) {
    Ui_.ShowMessage("Failed to create output directory!");
    return TConvertResult::OutputDirFailed;
  }
  ProtectRunFiles();  // a path through the output directory resolves only now
  // A list with no entry counts as showing only the empty-list entry.
  if (Ui_.FileCount() == 0 || !Ui_.FileEntry(0).Enabled) {
    Ui_.SetStatusText("Nothing to Convert");
    return TConvertResult::NothingToConvert;
  }
  const int jobs = JobsOfRun();
  std::optional<size_t> tried;
  if (jobs > 1) tried = ConvertInParallel(jobs, {Settings_, Ui_, Window_, Script_, *this}, Log_);
  if (!tried) tried = ConvertInOrder();
  FlushOutputDirectories();
  if (InterruptSignal() != 0) {
    Ui_.SetStatusText("Conversion Interrupted");
    return TConvertResult::Completed;
  }
  // Counted, not "completed": a run that converted nothing, or with warnings, must not pass for clean.
  Counts_.Files = *tried;
  Counts_.Failed = FailedFiles_.size();
  Counts_.DryRun = Settings_.DryRun;
  Ui_.RunEnded(Counts_);
  return TConvertResult::Completed;
}

// How many files were tried.
size_t TBatchDriver::ConvertInOrder() {
  // The count is read afresh: entries may go while messages are processed.
  size_t tried = 0;
  for (int i = 0; i < Ui_.FileCount(); ++i) {
    const TFileEntry entry = Ui_.FileEntry(i);
    if (!entry.Checked || !entry.Enabled) continue;
    if (InterruptSignal() != 0) {
      NotConverted(entry.Path);
      continue;
    }
    ConvertAt(i, entry, nullptr);
    ++tried;
  }
  return tried;
}

// Standard input anywhere in the list, ticked or not, keeps the run on one thread.
int TBatchDriver::JobsOfRun() const {
  int files = 0;
  bool standardInput = false;
  for (int i = 0; i < Ui_.FileCount(); ++i) {
    const TFileEntry entry = Ui_.FileEntry(i);
    standardInput |= entry.Path == kStandardStream;
    files += entry.Checked && entry.Enabled;
  }
  return ThreadsOfRun(Settings_, files, standardInput);
}

void TBatchDriver::NotConverted(const std::string& path) {
  Log_.AddFile(path, {Diagnostic(TSeverity::Error, "Not converted: the run was interrupted (" +
                                                       std::string(strsignal(InterruptSignal())) + ")")});
  FailedFiles_.push_back(path);
  Ui_.FileFailed(path);
}

// One level only: the parent must exist. A file of that name is no directory.
bool TBatchDriver::EnsureOutputDir() const {
  const std::string& dir = Settings_.SaveDir;
  std::error_code ec;
  if (Settings_.ToStandardOutput || Settings_.DryRun || fs::is_directory(dir, ec)) return true;
  return !dir.empty() && fs::create_directory(dir, ec) && !ec;
}

// A file that failed stays ticked, to be tried again; the batch goes on.
void TBatchDriver::ConvertAt(int index, const TFileEntry& entry, TPreparedFile* prepared) {
  const std::string& path = entry.Path;
  Ui_.FileStarted(index, path);
  Store_.AddInput(path);  // a window's list may have grown since the start
  bool failed = false;
  try {
    if (prepared ? Adopt(*prepared) : ReadEntry(path, index)) {
      SaveFile({path, entry.Folder});
      failed = EndEntry(path);
      if (!failed) Ui_.SetFileChecked(index, false);
      Window_.SelectFile(index + 1 < Ui_.FileCount() ? index + 1 : -1);
    } else {
      failed = EndEntry(path);
    }
  } catch (const std::bad_alloc&) {
    LogOutOfMemory(path);
    failed = EndEntry(path);
  } catch (const std::exception& e) {
    Script_.LogFailure("Conversion of \"" + path + "\" stopped: " + e.what());
    failed = EndEntry(path);
  }
  Prebuilt_.clear();
  if (failed) {
    FailedFiles_.push_back(path);
    Ui_.FileFailed(path);
  }
}

// What a file's conversion does before it writes; false where it ends there.
bool TBatchDriver::ReadEntry(const std::string& path, int32_t number, TLoadFor purpose) {
  SourcePath_ = path;
  Source_ = {};
  Run_.Start(Script_);
  Ui_.SetStatusText("Loading..." + path);
  const TLoaded loaded = LoadFile(Script_, path, number, Settings_, Ui_, purpose);
  Source_ = loaded.Source;
  Fixes_ = loaded.Fixes;
  return !loaded.Stopped;
}

// The file as a worker read it and built its outputs, in the document's place.
bool TBatchDriver::Adopt(TPreparedFile& prepared) {
  SourcePath_ = prepared.Path;
  Source_ = prepared.Loaded.Source;
  Fixes_ = prepared.Loaded.Fixes;
  Ui_.SetStatusText("Loading..." + prepared.Path);
  std::swap(Script_, *prepared.Doc);
  Prebuilt_ = std::move(prepared.Built);
  if (prepared.Error) std::rethrow_exception(prepared.Error);
  return !prepared.Loaded.Stopped;
}

// Collects the log, keeps what the next file inherits, clears the document;
// tells whether the file failed.
bool TBatchDriver::EndEntry(const std::string& path) {
  const bool failed = Script_.FailureCount > 0;
  if (!failed) {
    Counts_.AddSaid(Script_.ErrorLog);
    Counts_.Fixes += static_cast<size_t>(Fixes_);
  }
  Fixes_ = 0;
  CollectLog(path);
  Window_.SetErrorLogEnabled(!Log_.Text().empty());
  ClearDocument();
  return failed;
}

// What was read goes before the log takes its word: that needs memory too.
void TBatchDriver::LogOutOfMemory(const std::string& path) {
  Prebuilt_.clear();
  std::vector<TDiagnostic> log = std::move(Script_.ErrorLog);
  ClearDocument();
  Script_.ErrorLog = std::move(log);
  Script_.LogFailure("Not enough memory to convert " + path);
}

void TBatchDriver::ClearDocument() {
  Run_.Leave(Script_);
  Script_.ClearScript();
}

void TBatchDriver::CollectLog(const std::string& path) {
  Log_.AddFile(path, Script_.ErrorLog);
}

void TBatchDriver::SaveFile(const TInputFile& source) {
  const std::vector<TOutput> outputs = PlanOutputs(Script_, Settings_, source);
  if (!FitsStandardOutput(outputs)) return;
  for (const TOutput& output : outputs) Write(output);
}

// The run says it completed only once the names are on disk too.
void TBatchDriver::FlushOutputDirectories() { Store_.FlushDirectories(Log_, FailedFiles_); }

// Standard output takes one output: several cannot be told apart there.
bool TBatchDriver::FitsStandardOutput(const std::vector<TOutput>& outputs) {
  if (!Settings_.ToStandardOutput || outputs.size() <= 1) return true;
  Script_.LogFailure("Standard output takes one output, and \"" + SourcePath_ + "\" gives " +
                     std::to_string(outputs.size()) + ", one per class: write them to a directory, or to SAMI or "
                     "Lanternix unsplit, which hold every class in one file");
  StandardOutputOverflowed_ = true;
  return false;
}

// The source named as the log names it: the file, and the class when the
// output holds one class of several.
std::string TBatchDriver::SourceOf(int32_t classNo) const {
  std::string source = "\"" + SourcePath_ + "\"";
  if (classNo > 0 && Script_.ClassCount > 1)
    source += " (class \"" + QuotedInput(Script_.Classes[static_cast<size_t>(classNo)].Name) + "\")";
  return source;
}

void TBatchDriver::Write(const TOutput& output) {
  const std::string path = FittedPath(output.Path);
  if (path != output.Path)
    Script_.LogWarning("The file name of \"" + output.Path + "\" is longer than the file system allows: written as \"" +
                       path + "\"");
  const std::string source = SourceOf(output.ClassNo);
  if (InterruptSignal() != 0) {
    Script_.LogFailure("Not written \"" + path + "\": the run was interrupted (" + strsignal(InterruptSignal()) + ")");
    return;
  }
  if (!Store_.MayWrite(Script_, path, SourcePath_, source)) return;
  const bool toStandardOutput = Settings_.ToStandardOutput;
  if (Settings_.DryRun) {
    // Remembered as if written: a later output of the run onto it is refused as it would be.
    Store_.Remember(path, source);
    Ui_.WouldWrite(toStandardOutput ? std::string(kStandardStream) : path);
    ++Counts_.Outputs;
    return;
  }
  if (!toStandardOutput && !Store_.MakeFolderOf(Script_, path)) return;
  if (!toStandardOutput) Store_.RemoveStaleTemporariesBeside(Script_, path);
  Ui_.SetStatusText("Saving..." + (toStandardOutput ? std::string("standard output") : path));
  try {
    WriteEncoded(output, path, source);
  } catch (const EFileError& e) {
    Script_.LogFailure(e.what());
  } catch (const std::bad_alloc&) {
    throw;  // the file's other outputs would run out too
  } catch (const std::exception& e) {
    Script_.LogFailure("Cannot write \"" + path + "\": " + e.what());
  }
}

void TBatchDriver::WriteEncoded(const TOutput& output, const std::string& path, const std::string& source) {
  const TWriteOptions options = OptionsFor(Settings_, path, Run_.SAMITitle());
  TEncodedOutput encoded = BuildOrTake(output, options);
  // Before the empty output returns: dropping every entry is what may have emptied it.
  LogEntryWarnings(Script_, DroppedEntries(Script_, encoded.Dropped, path));
  for (const std::string& note : encoded.Notes) Script_.LogInfo("\"" + path + "\": " + note);
  if (encoded.Encoding.empty()) return;  // the format has nothing to show
  Store_.Store(path, encoded, Ui_);
  Store_.Remember(path, source);
  Ui_.OutputWritten(path);
  ++Counts_.Outputs;
  if (Settings_.CheckOutputs) LogOutputFindings(Script_, Settings_.Profile, path, output.ClassNo);
  // A lossy output is kept, being the best this encoding can do, but the
  // file does not pass for converted.
  if (encoded.Encoded.UnmappableCount > 0)
    Script_.LogFailure("Cannot write " + Counted(encoded.Encoded.UnmappableCount, "character") + " in " +
                       encoded.Encoding + ": written as \"?\", the first in line " +
                       std::to_string(encoded.Encoded.FirstUnmappableLine) + " of \"" + path + "\"");
  if (output.Format->TitlesSAMI) Run_.Wrote(path);
}

// Built ahead with these very options, the text is the one building now would give.
TEncodedOutput TBatchDriver::BuildOrTake(const TOutput& output, const TWriteOptions& options) {
  const auto prebuilt = std::find_if(Prebuilt_.begin(), Prebuilt_.end(), [&](const TPrebuilt& p) {
    return p.Path == output.Path && p.Options == options;
  });
  if (prebuilt != Prebuilt_.end()) return std::move(prebuilt->Output);
  return TOutputBuilder(Settings_, Source_).Build(output, Script_, options, TOnInterrupt::Stop);
}

void TBatchDriver::ConvertSingleFile(const std::string& path) {
  StartRun();
  Store_.AddInput(path);
  bool failed = false;
  try {
    failed = !ConvertDroppedFile(path);
  } catch (const std::bad_alloc&) {
    LogOutOfMemory(path);
    failed = true;
  } catch (const std::exception& e) {
    Script_.LogFailure("Conversion of \"" + path + "\" stopped: " + e.what());
    failed = true;
  }
  // A failed drop must not pass for done: its log goes where the user looks.
  if (failed || Script_.FailureCount > 0) {
    CollectLog(path);
    Window_.SetErrorLogEnabled(!Log_.Text().empty());
    Ui_.SetStatusText("Conversion Terminated");
    FailedFiles_.push_back(path);
    Ui_.FileFailed(path);
  }
  ClearDocument();
}

bool TBatchDriver::ReadOnly(const std::string& path) {
  StartRun();
  ReadEntry(path, 0, TLoadFor::Reading);
  CollectLog(path);
  SourcePath_.clear();
  return Script_.FailureCount == 0;
}

// False where reading the file ended its conversion.
bool TBatchDriver::ConvertDroppedFile(const std::string& path) {
  Ui_.FileStarted(0, path);
  if (!ReadEntry(path, 0)) return false;
  const TSaveDialogRequest request{path, Settings_.SaveDir, ".srt", SaveDialogFilter()};
  const std::optional<std::string> chosen = Window_.AskSaveFileName(request);
  if (!chosen) {
    Ui_.SetStatusText("Conversion Terminated");
    return true;
  }
  // Only the name is taken from the dialog; the files go to the output directory.
  SaveFile({FileNamePart(*chosen), ""});
  FlushOutputDirectories();
  if (Script_.FailureCount == 0 && FailedFiles_.empty()) Ui_.SetStatusText("Conversion Completed");
  return true;
}

std::string TBatchDriver::SaveDialogFilter() const {
  std::string filter = "All Selected Formats|";
  for (const TFormat& format : Formats())
    if (Settings_.Writes(format)) filter += std::string("*.") + format.WriteExtension + ";";
  return filter;
}

}  // namespace lanternix
