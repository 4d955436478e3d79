// The batch driver: each ticked file is read by the reader the registry
// picks for its extension, written once per ticked format into the output
// directory, and its log collected. A failure is logged and counted, never
// passed over; one failed output does not keep the others from being written.
#include "frontend/driver.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>

#include "frontend/file_io.h"
#include "frontend/output_file.h"
#include "frontend/streamed_output.h"
#include "frontend/text_encoding.h"
#include "script/quoted.h"
#include "script/time_value.h"

namespace lanternix {

namespace fs = std::filesystem;

namespace {

constexpr char kSeparator = '/';

// Raised once a file that cannot be read is logged: it ends the file's steps.
struct EEntryStopped : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string WithoutExtension(const std::string& name) { return name.substr(0, name.rfind('.')); }

// Class names come from input files; inside a file name none may reach
// another directory or carry control characters.
std::string SafeFileNamePart(std::string name) {
  for (char& c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32) c = '_';
  return name;
}

// One spelling per file for the outputs of a run, whatever the directory's.
std::string OutputKey(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  return (ec ? fs::path(path) : absolute).lexically_normal().string();
}

// FNV-1a: a short, stable tag that tells shortened names apart.
uint32_t NameHash(std::string_view text) {
  uint32_t hash = 2166136261u;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

// A file name the file system cannot hold (a long class name in it) keeps
// its start, whole characters only, and its extension; a hash of the whole
// name keeps the shortened names of different classes apart.
std::string FittedPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const long limit = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  const size_t room = limit > 0 ? static_cast<size_t>(limit) : 255;
  if (name.size() <= room) return path;
  char tag[16];
  std::snprintf(tag, sizeof tag, "~%08x", NameHash(name));
  const size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  if (ext.size() + std::strlen(tag) >= room) ext.clear();
  size_t keep = room - ext.size() - std::strlen(tag);
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return path.substr(0, path.size() - name.size()) + name.substr(0, keep) + tag + ext;
}

TDateTime FileDate(const std::string& path) {
  using namespace std::chrono;
  const auto written = file_clock::to_sys(fs::last_write_time(path));
  return UnixTimeToDateTime(duration_cast<seconds>(written.time_since_epoch()).count());
}

// A front end without a window: nothing to select, ask, pump or enable.
class TNoWindow : public IWindowControls {
 public:
  void SelectFile(int) override {}
  std::optional<std::string> AskSaveFileName(const TSaveDialogRequest&) override { return std::nullopt; }
  void ProcessMessages() override {}
  void SetConvertEnabled(bool) override {}
  void SetErrorLogEnabled(bool) override {}
};

std::string Counted(int64_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// An entry as the log names it: its number in the source, and a time as the
// log prints times.
std::string EntryAt(const TScriptItem& item, int32_t time) {
  return "entry " + std::to_string(item.ElementNumber) + " at " + TimeValueToStr(time, 3, ',');
}

// A warning for each entry, up to a point: a shift that moves a whole film
// past the end names its first entries, and counts the others.
constexpr size_t kEntriesNamed = 20;

void LogEntryWarnings(TScript& script, const std::vector<std::string>& warnings) {
  for (size_t i = 0; i < warnings.size() && i < kEntriesNamed; ++i) script.LogWarning(warnings[i]);
  if (warnings.size() > kEntriesNamed)
    script.LogWarning("... and " + std::to_string(warnings.size() - kEntriesNamed) + " more " +
                      (warnings.size() == kEntriesNamed + 1 ? "entry" : "entries") + " likewise");
}

// One line for every file not read as plain UTF-8, so that a wrong guess
// shows and can be overridden.
void LogDecoding(TScript& script, const TDecodedText& decoded) {
  const bool plain = decoded.Encoding == "UTF-8" && decoded.Decision != TEncodingDecision::Detected;
  if (!plain) script.LogWarning("Read as " + decoded.Encoding + " (" + DecisionName(decoded.Decision) + ")");
  if (decoded.InvalidCount > 0)
    script.LogWarning(Counted(decoded.InvalidCount, "byte sequence") + " invalid in " + decoded.Encoding +
                      " read as U+FFFD, the first in line " + std::to_string(decoded.FirstInvalidLine));
  if (decoded.Utf8LineCount > 0)
    script.LogWarning(Counted(decoded.Utf8LineCount, "line") + " in UTF-8 read as UTF-8, not " + decoded.Encoding +
                      ", the first in line " + std::to_string(decoded.FirstUtf8Line));
}

IWindowControls& WindowOrNone(IWindowControls* window) {
  static TNoWindow none;
  return window ? *window : none;
}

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

// Whether the document holds a subtitle with a time, as every file read in
// its own format does: a file of parse errors, an empty file or a web page
// gives none.
bool HasTimedSubtitle(const TScript& script) {
  for (int32_t k = 0; k < script.Count(); ++k)
    if (script.Item(k).Time >= 0 && script.Item(k).Status != kStatusClear) return true;
  return false;
}

// The start of the file's text, as the readers' signatures look at it.
std::string HeadOf(const TTextLines& lines) {
  std::string head;
  TTextLines::TWalk walk = lines.Walk();
  for (std::string_view line; head.size() < kHeadSize && walk.Next(line);) {
    head.append(line, 0, kHeadSize - head.size());
    head += '\n';
  }
  return head;
}

}  // namespace

std::string IFrontEnd::ReadStandardInput(uint64_t) { throw EFileError("Cannot read standard input: this front end has none"); }

void IFrontEnd::WriteStandardOutput(const std::string&) {
  throw EFileError("Cannot write standard output: this front end has none");
}

TWriteOptions WriteOptionsOf(const TConvertSettings& settings) {
  TWriteOptions options;
  options.DirectMergeOrder = !settings.Options[kOptReverseMerge];
  options.MergeSRTOverlaps = !settings.Options[kOptNoMergeSRT];
  options.KeepSRTTags = settings.Options[kOptKeepSRTTags];
  options.VideoWidth = StrToIntDef(settings.XSize, 320);
  options.RTWindowWidth = options.VideoWidth;
  options.VideoHeight = StrToIntDef(settings.YSize, 240);
  options.RTSubtitleHeight = StrToIntDef(settings.RTSubHeight, 40);
  options.MaxOutputSize = settings.MaxOutputSize;
  return options;
}

std::optional<TFrameRate> ParseFrameRate(std::string_view text) {
  TFrameRate rate;
  if (!ReadFrameRate(text, rate)) return std::nullopt;
  return rate;
}

TRetiming RetimingOf(const TConvertSettings& settings, std::string& problem) {
  TRetiming retiming;
  problem.clear();
  const TShiftRead shift = settings.TimeShift.empty() ? TShiftRead::Read : ReadTimeShift(settings.TimeShift, retiming.ShiftMs);
  if (shift == TShiftRead::Malformed)
    problem = "The time shift \"" + settings.TimeShift + "\" does not read: give milliseconds or [-]hh:mm:ss.mmm";
  if (shift == TShiftRead::OutOfRange)
    problem = "The time shift \"" + settings.TimeShift + "\" is out of range: give one from -" +
              TimeValueToStr(kMaxTimeShift, 3, '.') + " to " + TimeValueToStr(kMaxTimeShift, 3, '.') + " (" +
              std::to_string(kMaxTimeShift) + " ms)";
  for (const auto& [text, rate] : {std::pair{&settings.FpsFrom, &retiming.FpsFrom}, {&settings.FpsTo, &retiming.FpsTo}})
    if (problem.empty() && !text->empty() && !ReadFrameRate(*text, *rate))
      problem = "The frame rate \"" + *text + "\" does not read: give a rate up to 1000, such as 25, 23.976 or 24000/1001";
  if (problem.empty() && settings.FpsFrom.empty() != settings.FpsTo.empty())
    problem = "Rescaling the times needs both frame rates, the source's and the target's";
  if (!problem.empty()) retiming = {};
  return retiming;
}

bool HasReader(const std::string& path) {
  if (ReaderForPath(path)) return true;
  try {
    const std::string text = DecodeText(ReadFileHead(path, kHeadSize)).Text;
    return ReaderByContent(std::string_view(text).substr(0, kHeadSize)) != nullptr;
  } catch (const EScriptError&) {
    return false;
  }
}

bool TConvertSettings::Writes(const TFormat& format) const {
  return format.Build && std::find(OutFormats.begin(), OutFormats.end(), format.Id) != OutFormats.end();
}

TBatchDriver::TBatchDriver(TScript& script, IFrontEnd& ui, IWindowControls* window)
    : Script_(script), Ui_(ui), Window_(WindowOrNone(window)) {
  Carried_.ProjectDefaults = script.ProjectDefaults();
  Carried_.LastUID = script.LastUID;
}

void TBatchDriver::StartRun() {
  Settings_ = Ui_.Settings();
  WriteOptions_ = WriteOptionsOf(Settings_);
  Retiming_ = RetimingOf(Settings_, RetimingProblem_);
  FailedFiles_.clear();
  StandardOutputOverflowed_ = false;
  RunOutputs_.clear();
  ProtectRunFiles();
  clock_gettime(CLOCK_REALTIME, &RunStart_);
  SweptDirs_.clear();
}

// The inputs are known before anything is written: a file later in the
// list is as much a source as the one being converted. Known again once
// the output directory is made: a path through it resolves only then.
void TBatchDriver::ProtectRunFiles() {
  Protected_ = {};
  Protected_.SetLogFile(Settings_.LogFile);
  for (int i = 0; i < Ui_.FileCount(); ++i) Protected_.AddInput(Ui_.FileEntry(i).Path);
}

TConvertResult TBatchDriver::Convert() {
  Window_.SetConvertEnabled(false);
  StartRun();
  TConvertEnabler enabler(Window_);
  if (!EnsureOutputDir()) {
    Ui_.ShowMessage("Failed to create output directory!");
    return TConvertResult::OutputDirFailed;
  }
  ProtectRunFiles();
  // A list with no entry counts as showing only the empty-list entry.
  if (Ui_.FileCount() == 0 || !Ui_.FileEntry(0).Enabled) {
    Ui_.SetStatusText("Nothing to Convert");
    return TConvertResult::NothingToConvert;
  }
  const int jobs = JobsOfRun();
  const size_t tried = jobs > 1 ? ConvertInParallel(jobs) : ConvertInOrder();
  FlushOutputDirectories();
  if (InterruptSignal() != 0) {
    Ui_.SetStatusText("Conversion Interrupted");
    return TConvertResult::Completed;
  }
  // "Completed" only when every file was: a run that converted nothing must not pass for done.
  Ui_.SetStatusText(FailedFiles_.empty() ? "Conversion Completed"
                                         : std::to_string(FailedFiles_.size()) + " of " + std::to_string(tried) +
                                               " file(s) failed");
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
    ConvertEntry(i, entry.Path);
    ++tried;
  }
  return tried;
}

int ThreadsOfRun(const TConvertSettings& settings, int files, bool standardInput) {
  if (settings.ToStandardOutput || standardInput) return 1;
  const int jobs = settings.Jobs > 0 ? settings.Jobs : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(jobs, 1, std::max(files, 1));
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

// A file the run reaches after it was asked to stop is logged, not read.
void TBatchDriver::NotConverted(const std::string& path) {
  ErrorText_ += "\r\n" + EscapedControls(path) + ":\r\n" + TimeOfDayText() + ": Error: Not converted: the run was interrupted (" +
                strsignal(InterruptSignal()) + ")\r\n";
  FailedFiles_.push_back(path);
  Ui_.FileFailed(path);
}

// One level only: the parent must exist. A file of that name is no directory.
bool TBatchDriver::EnsureOutputDir() const {
  const std::string& dir = Settings_.SaveDir;
  std::error_code ec;
  if (Settings_.ToStandardOutput || fs::is_directory(dir, ec)) return true;
  return !dir.empty() && fs::create_directory(dir, ec) && !ec;
}

// A file that failed stays ticked, to be tried again; the batch goes on.
void TBatchDriver::ConvertEntry(int index, const std::string& path, TFileJob* job) {
  Ui_.FileStarted(index, path);
  Protected_.AddInput(path);  // a window's list may have grown since the start
  bool failed = false;
  try {
    if (job) AdoptFile(*job);
    else ReadEntry(path, index);
    // Outputs of standard input in a directory are named for it.
    SaveFile(path == kStandardStream ? std::string("stdin") : FileNamePart(path));
    failed = EndEntry(path);
    if (!failed) Ui_.SetFileChecked(index, false);
    Window_.SelectFile(index + 1 < Ui_.FileCount() ? index + 1 : -1);
    Window_.ProcessMessages();
  } catch (const EEntryStopped&) {
    failed = EndEntry(path);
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

// What a file's conversion does before it writes. A parallel run does it on
// a driver of a worker's own, and adopts the document and Source_: anything
// else it leaves in the driver does not reach the writing.
void TBatchDriver::ReadEntry(const std::string& path, int32_t number) {
  LoadFile(path, number);
  RequireSubtitles(path);
  Retime();
}

// Collects the log, keeps what the next file inherits, clears the document;
// tells whether the file failed.
bool TBatchDriver::EndEntry(const std::string& path) {
  const bool failed = Script_.FailureCount > 0;
  CollectLog(path);
  Window_.SetErrorLogEnabled(!ErrorText_.empty());
  ClearDocument();
  return failed;
}

// What was read goes before the log takes its word: that needs memory too.
void TBatchDriver::LogOutOfMemory(const std::string& path) {
  Prebuilt_.clear();
  TStringList log = std::move(Script_.ErrorLog);
  ClearDocument();
  Script_.ErrorLog = std::move(log);
  Script_.LogFailure("Not enough memory to convert " + path);
}

void TBatchDriver::ClearDocument() {
  Carried_.ProjectDefaults = Script_.ProjectDefaults();
  Carried_.LastUID = Script_.LastUID;
  Script_.ClearScript();
}

void TBatchDriver::CollectLog(const std::string& path) {
  if (Script_.ErrorLog.empty()) return;
  ErrorText_ += "\r\n" + EscapedControls(path) + ":\r\n";
  for (const auto& line : Script_.ErrorLog) ErrorText_ += line + "\r\n";
}

void TBatchDriver::LoadFile(const std::string& path, int32_t number) {
  SourcePath_ = path;
  Source_ = {};
  Script_.ProjectDefaults() = Carried_.ProjectDefaults;
  Script_.LastUID = Carried_.LastUID;
  Ui_.SetStatusText("Loading..." + path);
  try {
    const TTextLines lines = DecodeLines(ReadSource(path));
    const std::string head = HeadOf(lines);
    const TFormat* format = ChooseReader(path, head);
    if (format == nullptr) return;
    ReadAs(*format, lines, number, path);
    // The name may lie: a file its reader finds nothing in goes to the
    // reader its content looks like, if there is one. A format the user
    // named is taken at its word.
    if (HasTimedSubtitle(Script_) || NamedReader()) return;
    if (const TFormat* other = ReaderByContent(head, format)) {
      RestartDocument();
      Script_.LogWarning("read as " + FormatName(*other) + " (the content is not " + FormatName(*format) + ")");
      ReadAs(*other, lines, number, path);
    }
  } catch (const EFileError& e) {
    // Writing "nothing" would replace earlier outputs of a file that is
    // merely missing or unreadable now: the entry ends here.
    Script_.LogFailure(e.what());
    throw EEntryStopped(e.what());
  } catch (const EEncodingError& e) {
    Script_.LogFailure(e.what());
    throw EEntryStopped(e.what());
  }
}

// The reader the settings name (--from), or the one the file's extension
// names, or else the one its content looks like; standard input has no
// extension. nullptr, with a word in the log, when there is none.
const TFormat* TBatchDriver::ChooseReader(const std::string& path, std::string_view head) {
  if (const TFormat* named = NamedReader()) return named;
  const bool standardInput = path == kStandardStream;
  if (!standardInput)
    if (const TFormat* byName = ReaderFor(path, head)) return byName;
  const std::string extension = UpperCase(fs::path(path).extension().string());
  const TFormat* format = ReaderByContent(head);
  if (format == nullptr && standardInput)
    Script_.LogWarning("No reader knows the content of standard input: nothing read; name its format");
  else if (format == nullptr)
    Script_.LogWarning("No reader for the extension \"" + extension + "\": nothing read from \"" + path + "\"");
  else if (!standardInput)
    Script_.LogWarning("read as " + FormatName(*format) + " (no reader for the extension \"" + extension + "\")");
  return format;
}

const TFormat* TBatchDriver::NamedReader() const {
  const TFormat* named = FindFormat(Settings_.InputFormat);
  return named && named->Read ? named : nullptr;
}

void TBatchDriver::ReadAs(const TFormat& format, const TTextLines& lines, int32_t number, const std::string& path) {
  TReadContext context{format.ClassPrefix + std::to_string(number),
                       path == kStandardStream ? NowDateTime() : FileDate(path)};
  // A rate the window's field does not give leaves the default.
  context.Fps = ParseFrameRate(Settings_.Fps).value_or(context.Fps);
  try {
    ReadScript(format, Script_, lines, context);
  } catch (const std::bad_alloc&) {
    throw;  // what was read is no part of the file to write
  } catch (const std::exception& e) {
    // The document keeps what the reader had added so far.
    Script_.LogFailure("Reading \"" + path + "\" stopped: " + e.what());
  }
}

// Back to the document as the file found it, for a second reader: what the
// first one read and said goes, what the decoding said stays.
void TBatchDriver::RestartDocument() {
  Script_.ClearScript();
  Script_.ErrorLog = DecodingLog_;
  Script_.ProjectDefaults() = Carried_.ProjectDefaults;
  Script_.LastUID = Carried_.LastUID;
}

// A file that gives no timed subtitle was not converted, whatever its reader said.
void TBatchDriver::RequireSubtitles(const std::string& path) {
  if (HasTimedSubtitle(Script_)) return;
  Script_.LogFailure("no subtitles found in \"" + path + "\"");
  throw EEntryStopped("no subtitles");
}

// Every reader is given UTF-8 lines, whatever the file's encoding was.
std::string TBatchDriver::ReadSource(const std::string& path) {
  return path == kStandardStream ? Ui_.ReadStandardInput(Settings_.MaxInputSize)
                                  : ReadFileBytes(path, Settings_.MaxInputSize);
}

TTextLines TBatchDriver::DecodeLines(std::string bytes) {
  TDecodedText decoded = DecodeText(std::move(bytes), Settings_.InputEncoding);
  Source_ = {decoded.Encoding, decoded.Decision == TEncodingDecision::ByteOrderMark};
  LogDecoding(Script_, decoded);
  DecodingLog_ = Script_.ErrorLog;
  return TTextLines::Split(std::move(decoded.Text));
}

// Between reading and writing, so that every output gets the same times.
// Unretimed outputs would pass for retimed ones: a retiming that does not
// read stops the file.
void TBatchDriver::Retime() {
  if (!RetimingProblem_.empty()) {
    Script_.LogFailure(RetimingProblem_);
    throw EEntryStopped(RetimingProblem_);
  }
  const TRetimeReport report = RetimeScript(Script_, Retiming_);
  if (report.ClampedAtZero > 0)
    Script_.LogWarning(Counted(report.ClampedAtZero, "subtitle") + " moved before zero: clamped at 0:00:00.000");
  const std::string latest = TimeValueToStr(std::numeric_limits<int32_t>::max(), 3, ',');
  std::vector<std::string> past;
  for (const auto& [index, time] : report.PastTheEnd)
    past.push_back(EntryAt(Script_.Item(index), time) + " is moved past " + latest +
                   ", the latest time an output can hold: clamped there");
  LogEntryWarnings(Script_, past);
}

void TBatchDriver::SaveFile(const std::string& name) {
  const std::vector<TOutput> outputs = OutputsOf(name);
  if (!FitsStandardOutput(outputs)) return;
  for (const TOutput& output : outputs) Write(output);
}

// Once for the run's outputs in each directory, not once for each output: a
// flush costs a disk round trip, and each rename is whole without it (the
// file itself is on disk before it takes its name). The run says it
// completed only once the names are on disk too.
void TBatchDriver::FlushOutputDirectories() {
  for (const auto& [dir, path] : Unflushed_) {
    try {
      FlushDirectoryOf(path);
    } catch (const EFileError& e) {
      ErrorText_ += "\r\n" + EscapedControls(e.what()) + "\r\n";
      FailedFiles_.push_back(path);
    }
  }
  Unflushed_.clear();
}

// The files the ticked formats make of the document, in the order they are written.
std::vector<TBatchDriver::TOutput> TBatchDriver::OutputsOf(const std::string& name) const {
  const std::string base = BasePath(name);
  std::vector<TOutput> outputs;
  for (const TFormat& format : Formats())
    if (Settings_.Writes(format)) PlanOutputs(format, base, outputs);
  return outputs;
}

// Standard output takes one output: several cannot be told apart there.
bool TBatchDriver::FitsStandardOutput(const std::vector<TOutput>& outputs) {
  if (!Settings_.ToStandardOutput || outputs.size() <= 1) return true;
  Script_.LogFailure("Standard output takes one output, and \"" + SourcePath_ + "\" gives " +
                     std::to_string(outputs.size()) + ", one per class: write them to a directory, or to SAMI or "
                     "Lanternix unsplit, which hold every class in one file");
  StandardOutputOverflowed_ = true;
  return false;
}

// Output directory, one separator, the source's file name, ".". The current
// directory adds nothing: "movie.srt" reads better than "./movie.srt".
std::string TBatchDriver::BasePath(const std::string& name) const {
  std::string base = Settings_.SaveDir;
  while (base.size() > 1 && base.back() == kSeparator) base.pop_back();
  if (base == ".") base.clear();
  else if (base != std::string(1, kSeparator)) base += kSeparator;
  std::string fileName = FileNamePart(name);
  if (Settings_.Options[kOptStripSourceExt]) fileName = WithoutExtension(fileName);
  return base + fileName + ".";
}

std::string TBatchDriver::ClassPath(const std::string& base, int classNo, const std::string& ext) const {
  return base + SafeFileNamePart(Script_.Classes[static_cast<size_t>(classNo)].Name) + "." + ext;
}

// Which files a format's output rule makes of the document's classes.
void TBatchDriver::PlanOutputs(const TFormat& format, const std::string& base, std::vector<TOutput>& outputs) const {
  const std::string ext = format.WriteExtension;
  const int classes = Script_.ClassCount;
  const bool split = Settings_.Options[kOptSplitMultiClass] && classes > 1;
  const auto one = [&](TBuildFunction build, int32_t classNo) {
    outputs.push_back({&format, base + ext, build, classNo});
  };
  const auto eachClass = [&] {
    for (int n = 1; n <= classes; ++n) outputs.push_back({&format, ClassPath(base, n, ext), format.Build, n});
  };
  switch (format.Output) {
    case TOutputRule::EachClass:
      if (classes == 1) one(format.Build, 1);
      else eachClass();
      break;
    case TOutputRule::SplitOrAll:
      if (split) eachClass();
      else one(format.Build, -1);
      break;
    case TOutputRule::SplitOrMerged:
      if (split) eachClass();
      else if (classes > 1) one(format.BuildAllClasses, -1);
      else one(format.Build, 1);
      break;
    case TOutputRule::ClassesOrAll:
      if (classes > 1) eachClass();
      else one(format.Build, -1);
      break;
  }
}

// The source named as the log names it: the file, and the class when the
// output holds one class of several.
std::string TBatchDriver::SourceOf(int32_t classNo) const {
  std::string source = "\"" + SourcePath_ + "\"";
  if (classNo > 0 && Script_.ClassCount > 1)
    source += " (class \"" + QuotedInput(Script_.Classes[static_cast<size_t>(classNo)].Name) + "\")";
  return source;
}

// Logs why path is not to be written, if it is not.
bool TBatchDriver::MayWrite(const std::string& path, const std::string& source) {
  if (Settings_.ToStandardOutput) return true;  // the path only names the output
  if (NamesSource(path)) {
    Script_.LogFailure("Cannot write \"" + path + "\": it is the file being converted");
    return false;
  }
  if (const std::string conflict = Protected_.Conflict(path); !conflict.empty()) {
    Script_.LogFailure("Cannot write \"" + path + "\": " + conflict);
    return false;
  }
  if (const auto earlier = RunOutputs_.find(OutputKey(path)); earlier != RunOutputs_.end()) {
    Script_.LogFailure("Cannot write \"" + path + "\": it holds the output of " + earlier->second +
                       " from this run, and " + source + " would replace it");
    return false;
  }
  std::error_code ec;
  if (Settings_.KeepExisting && fs::exists(fs::symlink_status(path, ec))) {
    Script_.LogWarning("\"" + path + "\" exists: left as it is");
    return false;
  }
  return true;
}

TWriteOptions TBatchDriver::OptionsFor(const std::string& path, const std::string& samiTitle) const {
  TWriteOptions options = WriteOptions_;
  options.SAMITitle = samiTitle;
  options.OutputName = FileNamePart(path);
  return options;
}

void TBatchDriver::Write(const TOutput& output) {
  const std::string& asked = output.Path;
  const std::string path = FittedPath(asked);
  if (path != asked)
    Script_.LogWarning("The file name of \"" + asked + "\" is longer than the file system allows: written as \"" +
                       path + "\"");
  const std::string source = SourceOf(output.ClassNo);
  if (InterruptSignal() != 0) {
    Script_.LogFailure("Not written \"" + path + "\": the run was interrupted (" + strsignal(InterruptSignal()) + ")");
    return;
  }
  if (!MayWrite(path, source)) return;
  if (!Settings_.ToStandardOutput) RemoveStaleTemporariesBeside(path);
  Ui_.SetStatusText("Saving..." + (Settings_.ToStandardOutput ? std::string("standard output") : path));
  Window_.ProcessMessages();
  const TWriteOptions options = OptionsFor(path, Carried_.SAMITitle);
  try {
    // Built ahead with these very options, the text is the one building now would give.
    const auto prebuilt = std::find_if(Prebuilt_.begin(), Prebuilt_.end(), [&](const TPrebuilt& p) {
      return p.Path == asked && p.Options == options;
    });
    TEncodedOutput encoded = prebuilt != Prebuilt_.end()
                                 ? std::move(prebuilt->Output)
                                 : BuildOutput(output, Script_, options, TOnInterrupt::Stop);
    if (encoded.Encoding.empty()) return;  // the format has nothing to show
    Store(path, encoded);
    RunOutputs_[OutputKey(path)] = source;
    Ui_.OutputWritten(path);
    // A lossy output is kept, being the best this encoding can do, but the
    // file does not pass for converted.
    if (encoded.Encoded.UnmappableCount > 0)
      Script_.LogFailure("Cannot write " + Counted(encoded.Encoded.UnmappableCount, "character") + " in " +
                         encoded.Encoding + ": written as \"?\", the first in line " +
                         std::to_string(encoded.Encoded.FirstUnmappableLine) + " of \"" + path + "\"");
    if (output.Format->TitlesSAMI) Carried_.SAMITitle = path;
  } catch (const EFileError& e) {
    Script_.LogFailure(e.what());
  } catch (const std::bad_alloc&) {
    throw;  // the file's other outputs would run out too
  } catch (const std::exception& e) {
    Script_.LogFailure("Cannot write \"" + path + "\": " + e.what());
  }
}

// The output of doc, encoded. What the writer hands over as it goes is
// written to the output's file (whose file it is, onInterrupt says) meanwhile;
// what it returns whole is left to Store or Stage. Standard output takes the
// whole text at once, so that a failed build writes nothing there.
TBatchDriver::TEncodedOutput TBatchDriver::BuildOutput(const TOutput& output, const TScript& doc,
                                                       TWriteOptions options, TOnInterrupt onInterrupt) const {
  if (Settings_.ToStandardOutput) return Encode(output, output.Build(doc, options, output.ClassNo));
  const std::string encoding = EncodingOf(output);
  TStreamedOutput streamed(FittedPath(output.Path), Settings_.MaxOutputSize, onInterrupt, encoding, OutputMarked());
  options.Sink = &streamed;
  std::string rest = output.Build(doc, options, output.ClassNo);
  if (!streamed.Started()) return Encode(output, std::move(rest));
  streamed.Take(rest);
  TEncodedOutput encoded;
  encoded.Encoding = encoding;
  encoded.Encoded.UnmappableCount = streamed.Encoder().UnmappableCount();
  encoded.Encoded.FirstUnmappableLine = streamed.Encoder().FirstUnmappableLine();
  encoded.Staged = streamed.Release();
  return encoded;
}

// No encoding for a text that is empty: the format has nothing to show.
TBatchDriver::TEncodedOutput TBatchDriver::Encode(const TOutput& output, std::string text) const {
  if (text.empty()) return {};
  TEncodedOutput encoded;
  encoded.Encoding = EncodingOf(output);
  encoded.Encoded = EncodeText(std::move(text), encoded.Encoding, OutputMarked());
  return encoded;
}

std::string TBatchDriver::EncodingOf(const TOutput& output) const {
  return CanonicalEncodingName(output.Format->Encoding ? output.Format->Encoding : OutputEncoding());
}

// Ahead of its turn, on a worker: the disk flush, the slow part of writing,
// is started here and waited for in SyncStaged while other files are
// written in order.
void TBatchDriver::Stage(const std::string& path, TEncodedOutput& output) const {
  if (Settings_.ToStandardOutput || output.Encoding.empty()) return;
  if (!output.Staged) {
    output.Staged = std::make_unique<TOutputFile>(FittedPath(path), Settings_.MaxOutputSize, TOnInterrupt::Staged);
    output.Staged->Append(output.Encoded.Bytes);
    output.Encoded.Bytes = {};
  }
  output.Staged->StartWriteback();
}

void TBatchDriver::SyncStaged(TEncodedOutput& output) {
  if (output.Staged) output.Staged->Sync();
}

// The first write of a run into a directory clears what killed runs left there.
void TBatchDriver::RemoveStaleTemporariesBeside(const std::string& path) {
  const std::string dir = fs::path(path).parent_path().string();
  if (!SweptDirs_.insert(dir).second) return;
  const auto isInput = [this](const struct stat& st) { return Protected_.IsInput(st); };
  for (const std::string& removed : RemoveStaleTemporaries(dir, RunStart_, isInput))
    Script_.LogWarning("Removed \"" + removed + "\", a temporary file left by a run that was stopped");
}

void TBatchDriver::Store(const std::string& path, TEncodedOutput& output) {
  const std::string& bytes = output.Encoded.Bytes;
  if (Settings_.ToStandardOutput) {
    CheckOutputSize(bytes.size(), Settings_.MaxOutputSize);
    Ui_.WriteStandardOutput(bytes);
    return;
  }
  if (!output.Staged) {
    output.Staged = std::make_unique<TOutputFile>(path, Settings_.MaxOutputSize, TOnInterrupt::Stop);
    output.Staged->Append(bytes);
  }
  output.Staged->Commit(TOutputFile::TDirectoryFlush::ByCaller);
  Unflushed_.emplace(fs::path(path).parent_path().string(), path);
}

std::string TBatchDriver::OutputEncoding() const {
  return Settings_.OutputEncoding == kSourceEncoding ? Source_.Encoding : Settings_.OutputEncoding;
}

// A file read by its byte-order mark is written with one when it is written
// as it was read: without the mark its readers would not know it for UTF-16.
bool TBatchDriver::OutputMarked() const {
  return Settings_.ByteOrderMark || (Settings_.OutputEncoding == kSourceEncoding && Source_.Marked);
}

// The same file, however its path is spelled (links, "..", "./").
bool TBatchDriver::NamesSource(const std::string& path) const {
  std::error_code ec;
  return !SourcePath_.empty() && fs::equivalent(path, SourcePath_, ec) && !ec;
}

void TBatchDriver::ConvertSingleFile(const std::string& path) {
  StartRun();
  Protected_.AddInput(path);
  bool failed = false;
  try {
    ConvertDroppedFile(path);
  } catch (const EEntryStopped&) {
    failed = true;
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
    Window_.SetErrorLogEnabled(!ErrorText_.empty());
    Ui_.SetStatusText("Conversion Terminated");
    FailedFiles_.push_back(path);
    Ui_.FileFailed(path);
  }
  ClearDocument();
}

bool TBatchDriver::ReadOnly(const std::string& path) {
  StartRun();
  try {
    LoadFile(path, 0);
    Retime();
  } catch (const EEntryStopped&) {
    // Logged where it was raised.
  }
  CollectLog(path);
  SourcePath_.clear();
  return Script_.FailureCount == 0;
}

void TBatchDriver::ConvertDroppedFile(const std::string& path) {
  Ui_.FileStarted(0, path);
  LoadFile(path, 0);
  RequireSubtitles(path);
  Retime();
  const TSaveDialogRequest request{path, Settings_.SaveDir, ".srt", SaveDialogFilter()};
  const std::optional<std::string> chosen = Window_.AskSaveFileName(request);
  if (!chosen) {
    Ui_.SetStatusText("Conversion Terminated");
    return;
  }
  // Only the name is taken from the dialog; the files go to the output directory.
  SaveFile(FileNamePart(*chosen));
  FlushOutputDirectories();
  if (Script_.FailureCount == 0 && FailedFiles_.empty()) Ui_.SetStatusText("Conversion Completed");
}

std::string TBatchDriver::SaveDialogFilter() const {
  std::string filter = "All Selected Formats|";
  for (const TFormat& format : Formats())
    if (Settings_.Writes(format)) filter += std::string("*.") + format.WriteExtension + ";";
  return filter;
}

}  // namespace lanternix
