// The batch driver: each ticked file is read by the reader its extension
// picks, written once per ticked format into the output directory, and its
// log collected. A failure is logged and counted, never passed over.
#include "frontend/driver.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <utility>

#include "script/file_io.h"

namespace lanternix {

namespace fs = std::filesystem;

namespace {

constexpr char kSeparator = '/';

// Raised once a failed write is logged: it ends the file's steps without
// a second report.
struct EEntryStopped : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using TReader = void (*)(TScript& script, const TStringList& lines, int32_t number,
                         TDateTime fileDate);

struct TReaderEntry {
  const char* Extension;  // upper-cased, dot included
  TReader Read;
};

// Most readers put the file into one class named after the format and the
// file's number (SRT0, SSA1, ...); SAMI and LNX files name their own.
std::string ClassName(const char* prefix, int32_t number) { return prefix + std::to_string(number); }

const TReaderEntry kReaders[] = {
    {".SSA", [](TScript& s, const TStringList& l, int32_t n, TDateTime d) { s.LoadSSA(l, ClassName("SSA", n), d); }},
    {".SRT", [](TScript& s, const TStringList& l, int32_t n, TDateTime d) { s.LoadSRT(l, ClassName("SRT", n), d); }},
    {".RT", [](TScript& s, const TStringList& l, int32_t n, TDateTime d) { s.LoadRealText(l, ClassName("RT", n), d); }},
    {".LNX", [](TScript& s, const TStringList& l, int32_t, TDateTime) { s.LoadLNX(l); }},
    {".SMI", [](TScript& s, const TStringList& l, int32_t, TDateTime d) { s.LoadSAMI(l, d); }},
    {".ZEG", [](TScript& s, const TStringList& l, int32_t n, TDateTime d) { s.LoadZeroG(l, ClassName("ZEG", n), d); }},
    {".JS", [](TScript& s, const TStringList& l, int32_t n, TDateTime d) { s.LoadJacoSub(l, ClassName("JS", n), d); }},
};

const TReaderEntry* FindReader(const std::string& upperExtension) {
  for (const auto& reader : kReaders)
    if (upperExtension == reader.Extension) return &reader;
  return nullptr;
}

// From the last "." of the file name on, the dot included; empty without one.
std::string ExtensionOf(const std::string& path) {
  const std::string name = FileNamePart(path);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string WithoutExtension(const std::string& name) {
  return name.substr(0, name.rfind('.'));
}

// Class names come from input files; inside a file name none may reach
// another directory or carry control characters.
std::string SafeFileNamePart(std::string name) {
  for (char& c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32) c = '_';
  return name;
}

TDateTime FileDate(const std::string& path) {
  using namespace std::chrono;
  const auto written = file_clock::to_sys(fs::last_write_time(path));
  return UnixTimeToDateTime(duration_cast<seconds>(written.time_since_epoch()).count());
}

// Enables the convert button again however the conversion ends.
class TConvertEnabler {
 public:
  explicit TConvertEnabler(IFrontEnd& ui) : Ui_(ui) {}
  ~TConvertEnabler() { Ui_.SetConvertEnabled(true); }
  TConvertEnabler(const TConvertEnabler&) = delete;
  TConvertEnabler& operator=(const TConvertEnabler&) = delete;

 private:
  IFrontEnd& Ui_;
};

}  // namespace

bool HasReaderFor(const std::string& path) { return FindReader(UpperCase(ExtensionOf(path))) != nullptr; }

TBatchDriver::TBatchDriver(TScript& script, IFrontEnd& ui) : Script_(script), Ui_(ui) {}

TConvertResult TBatchDriver::Convert() {
  Ui_.SetConvertEnabled(false);
  Settings_ = Ui_.Settings();
  FailedFiles_.clear();
  CopySettingsToScript();
  if (!EnsureOutputDir()) {
    Ui_.ShowMessage("Failed to create output directory!");
    Ui_.SetConvertEnabled(true);
    return TConvertResult::OutputDirFailed;
  }
  TConvertEnabler enabler(Ui_);
  // A list with no entry counts as showing only the empty-list entry.
  if (Ui_.FileCount() == 0 || !Ui_.FileEntry(0).Enabled) {
    Ui_.SetStatusText("Nothing to Convert");
    return TConvertResult::NothingToConvert;
  }
  // The count is read afresh: entries may go while messages are processed.
  for (int i = 0; i < Ui_.FileCount(); ++i) {
    const TFileEntry entry = Ui_.FileEntry(i);
    if (entry.Checked && entry.Enabled) ConvertEntry(i, entry.Path);
  }
  Ui_.SetStatusText("Conversion Completed");
  return TConvertResult::Completed;
}

void TBatchDriver::CopySettingsToScript() {
  Script_.DirectMergeOrder = !Settings_.Options[kOptReverseMerge];
  Script_.MergeSRTOverlaps = !Settings_.Options[kOptNoMergeSRT];
  Script_.VideoWidth = StrToIntDef(Settings_.XSize, 320);
  Script_.RTWindowWidth = Script_.VideoWidth;
  Script_.VideoHeight = StrToIntDef(Settings_.YSize, 240);
  Script_.RTSubtitleHeight = StrToIntDef(Settings_.RTSubHeight, 40);
}

// One level only: the parent must exist. A file of that name is no directory.
bool TBatchDriver::EnsureOutputDir() const {
  const std::string& dir = Settings_.SaveDir;
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return true;
  return !dir.empty() && fs::create_directory(dir, ec) && !ec;
}

// An error that ends the steps leaves the entry ticked; the batch goes on.
void TBatchDriver::ConvertEntry(int index, const std::string& path) {
  bool failed = false;
  try {
    LoadFile(path, index);
    SaveFile(FileNamePart(path));
    failed = EndEntry(path);
    Ui_.SetFileChecked(index, false);
    Ui_.SelectFile(index + 1 < Ui_.FileCount() ? index + 1 : -1);
    Ui_.ProcessMessages();
  } catch (const EEntryStopped&) {
    failed = EndEntry(path);
  } catch (const std::exception& e) {
    Script_.LogFailure("Conversion of \"" + path + "\" stopped: " + e.what());
    failed = EndEntry(path);
  }
  if (failed) FailedFiles_.push_back(path);
}

// Collects the log, clears the document; tells whether the file failed.
bool TBatchDriver::EndEntry(const std::string& path) {
  const bool failed = Script_.FailureCount > 0;
  CollectLog(path);
  Ui_.SetErrorLogEnabled(!ErrorText_.empty());
  Script_.ClearScript();
  return failed;
}

void TBatchDriver::CollectLog(const std::string& path) {
  if (Script_.ErrorLog.empty()) return;
  ErrorText_ += "\r\n" + path + ":\r\n";
  for (const auto& line : Script_.ErrorLog) ErrorText_ += line + "\r\n";
}

void TBatchDriver::LoadFile(const std::string& path, int32_t number) {
  SourcePath_ = path;
  Ui_.SetStatusText("Loading..." + path);
  try {
    const TStringList lines = SplitLines(ReadFileBytes(path));
    const std::string extension = UpperCase(ExtensionOf(path));
    const TReaderEntry* reader = FindReader(extension);
    if (reader == nullptr) {
      Script_.LogWarning("No reader for the extension \"" + extension + "\": nothing read from \"" +
                         path + "\"");
      return;
    }
    reader->Read(Script_, lines, number, FileDate(path));
  } catch (const EFileError& e) {
    // Writing "nothing" would replace earlier outputs of a file that is
    // merely missing or unreadable now: the entry ends here.
    Script_.LogFailure(e.what());
    throw EEntryStopped(e.what());
  } catch (const std::exception& e) {
    // The document keeps what the reader had added so far.
    Script_.LogFailure("Reading \"" + path + "\" stopped: " + e.what());
  }
}

void TBatchDriver::SaveFile(const std::string& name) {
  const std::string base = BasePath(name);
  const auto& formats = Settings_.OutFormats;
  if (formats[kOutLNX]) SaveLNXOutputs(base);
  if (formats[kOutSAMI]) SaveSAMIOutputs(base);
  if (formats[kOutRealText]) SaveRealTextOutputs(base);
  if (formats[kOutSRT]) SaveTimelineOutputs(base, "srt", kFormatSRT);
  if (formats[kOutS2K]) SaveTimelineOutputs(base, "s2k", kFormatS2K);
  if (formats[kOutSSA]) SaveTimelineOutputs(base, "ssa", kFormatSSA);
}

// Output directory, separator, the source's file name, ".".
std::string TBatchDriver::BasePath(const std::string& name) const {
  std::string base = Settings_.SaveDir;
  if (base.empty() || base.back() != kSeparator) base += kSeparator;
  std::string fileName = FileNamePart(name);
  if (Settings_.Options[kOptStripSourceExt]) fileName = WithoutExtension(fileName);
  return base + fileName + ".";
}

std::string TBatchDriver::ClassPath(const std::string& base, int classNo,
                                    const std::string& ext) const {
  return base + SafeFileNamePart(Script_.Classes[static_cast<size_t>(classNo)].Name) + "." + ext;
}

void TBatchDriver::SaveLNXOutputs(const std::string& base) {
  if (Settings_.Options[kOptSplitMultiClass] && Script_.ClassCount > 1) {
    for (int n = 1; n <= Script_.ClassCount; ++n)
      Write(ClassPath(base, n, "lnx"), [&](const std::string& p) { Script_.SaveLNX(p, n); });
  } else {
    Write(base + "lnx", [&](const std::string& p) { Script_.SaveLNX(p, -1); });
  }
}

void TBatchDriver::SaveSAMIOutputs(const std::string& base) {
  if (Settings_.Options[kOptSplitMultiClass] && Script_.ClassCount > 1) {
    for (int n = 1; n <= Script_.ClassCount; ++n)
      Write(ClassPath(base, n, "smi"),
            [&](const std::string& p) { Script_.SaveScript(p, kFormatSAMI, n); });
  } else if (Script_.ClassCount > 1) {
    Write(base + "smi", [&](const std::string& p) { Script_.SaveSAMIMultiClass(p, -1); });
  } else {
    Write(base + "smi", [&](const std::string& p) { Script_.SaveScript(p, kFormatSAMI, 1); });
  }
}

// RealText splits by class whatever option 1 says.
void TBatchDriver::SaveRealTextOutputs(const std::string& base) {
  if (Script_.ClassCount < 2) {
    Write(base + "rt", [&](const std::string& p) { Script_.SaveRealText(p, -1); });
  } else {
    for (int n = 1; n <= Script_.ClassCount; ++n)
      Write(ClassPath(base, n, "rt"), [&](const std::string& p) { Script_.SaveRealText(p, n); });
  }
}

// One file per class; with no class nothing is written.
void TBatchDriver::SaveTimelineOutputs(const std::string& base, const std::string& ext,
                                       uint8_t formatCode) {
  for (int n = 1; n <= Script_.ClassCount; ++n) {
    const std::string path = Script_.ClassCount < 2 ? base + ext : ClassPath(base, n, ext);
    Write(path, [&](const std::string& p) {
      if (formatCode == kFormatSSA) {
        Script_.ProjectDefaults().MarginTop = 20;
        Script_.ProjectDefaults().MarginBottom = 20;
      }
      Script_.SaveScript(p, formatCode, n);
    });
  }
}

void TBatchDriver::Write(const std::string& path,
                         const std::function<void(const std::string&)>& write) {
  if (NamesSource(path)) {
    Script_.LogFailure("Cannot write \"" + path + "\": it is the file being converted");
    return;
  }
  Ui_.SetStatusText("Saving..." + path);
  Ui_.ProcessMessages();
  try {
    write(path);
  } catch (const EFileError& e) {
    Script_.LogFailure(e.what());
    throw EEntryStopped(e.what());
  } catch (const std::exception& e) {
    Script_.LogFailure("Writing \"" + path + "\" stopped: " + e.what());
    throw EEntryStopped(e.what());
  }
}

// The same file, however its path is spelled (links, "..", "./").
bool TBatchDriver::NamesSource(const std::string& path) const {
  std::error_code ec;
  return !SourcePath_.empty() && fs::equivalent(path, SourcePath_, ec) && !ec;
}

void TBatchDriver::ConvertSingleFile(const std::string& path) {
  Settings_ = Ui_.Settings();
  FailedFiles_.clear();
  bool failed = false;
  try {
    ConvertDroppedFile(path);
  } catch (const EEntryStopped&) {
    failed = true;
  } catch (const std::exception& e) {
    Script_.LogFailure("Conversion of \"" + path + "\" stopped: " + e.what());
    failed = true;
  }
  // A failed drop must not pass for done: its log goes where the user looks.
  if (failed || Script_.FailureCount > 0) {
    CollectLog(path);
    Ui_.SetErrorLogEnabled(!ErrorText_.empty());
    Ui_.SetStatusText("Conversion Terminated");
    FailedFiles_.push_back(path);
  }
  Script_.ClearScript();
}

void TBatchDriver::ConvertDroppedFile(const std::string& path) {
  LoadFile(path, 0);
  if (Script_.Count() == 0) return;
  const TSaveDialogRequest request{path, Settings_.SaveDir, ".srt", SaveDialogFilter()};
  const std::optional<std::string> chosen = Ui_.AskSaveFileName(request);
  if (!chosen) {
    Ui_.SetStatusText("Conversion Terminated");
    return;
  }
  // Only the name is taken from the dialog; the files go to the output directory.
  SaveFile(FileNamePart(*chosen));
  if (Script_.FailureCount == 0) Ui_.SetStatusText("Conversion Completed");
}

std::string TBatchDriver::SaveDialogFilter() const {
  static const std::pair<int, const char*> kPatterns[] = {
      {kOutLNX, "*.lnx;"}, {kOutSAMI, "*.smi;"}, {kOutRealText, "*.rt;"},
      {kOutSRT, "*.srt;"}, {kOutSSA, "*.ssa;"},  {kOutS2K, "*.s2k;"},
  };
  std::string filter = "All Selected Formats|";
  for (const auto& [format, pattern] : kPatterns)
    if (Settings_.OutFormats[static_cast<size_t>(format)]) filter += pattern;
  return filter;
}

}  // namespace lanternix
