// libFuzzer entry point for the batch driver: the bytes lay out a batch in a
// fresh directory (input names and extensions, names that are outputs of
// other inputs, hard and symbolic links between inputs, a subdirectory, the
// output directory, the options and formats ticked), then the rest is
// shared out as the files' contents and the batch runs, once in file order
// and once on several threads, the second under a descriptor limit the
// first byte sets (a handful more than are open, up to some dozens). However
// the run goes, no input may be changed and no temporary file may be left,
// and both runs must write the same files with the same bytes and log the
// same, but for the word that fewer threads were taken.
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "frontend/driver.h"
#include "support/descriptor_limit.h"

namespace {

namespace fs = std::filesystem;
using namespace lanternix;

// Takes bytes from the front of the input; zeros once it runs out.
class TBytes {
 public:
  TBytes(const uint8_t* data, size_t size) : Data_(data), Size_(size) {}
  uint8_t Next() { return At_ < Size_ ? Data_[At_++] : 0; }
  std::string Rest() { return std::string(reinterpret_cast<const char*>(Data_) + At_, Size_ - std::min(At_, Size_)); }

 private:
  const uint8_t* Data_;
  size_t Size_;
  size_t At_ = 0;
};

// Stems that collide with each other's outputs: "movie.srt" converted to
// SubRip with --keep-ext is movie.srt.srt, a SAMI class ENCC of film.smi
// is film.ENCC.srt.
const char* const kStems[] = {"movie", "movie.srt", "film", "film.ENCC", "a.b", "stdin"};

// Every extension a reader takes, and two that none does.
const std::vector<std::string>& Extensions() {
  static const std::vector<std::string> extensions = [] {
    std::vector<std::string> all;
    for (const lanternix::TFormat& format : lanternix::Formats())
      for (const char* extension : format.ReadExtensions) all.emplace_back(extension);
    all.insert(all.end(), {"txt", ""});
    return all;
  }();
  return extensions;
}

class TBatchFrontEnd : public IFrontEnd {
 public:
  TSettings Setup;
  std::vector<std::string> Paths;

  TSettings Settings() const override { return Setup; }
  int FileCount() const override { return static_cast<int>(Paths.size()); }
  TFileEntry FileEntry(int index) const override { return {Paths.at(static_cast<size_t>(index)), true, true}; }
  void SetFileChecked(int, bool) override {}
  void SetStatusText(const std::string&) override {}
  void ShowMessage(const std::string&) override {}
};

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct TBatchDir {
  std::string Path;
  // In memory where there is a tmpfs: every output is flushed to disk, which
  // would bound the executions by the disk.
  TBatchDir() {
    const fs::path base = ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "lanternix-batch-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    Path = pattern;
    fs::create_directory(Path + "/sub");
  }
  ~TBatchDir() {
    std::error_code ec;
    fs::remove_all(Path, ec);
  }
};

// Lays the inputs out; gives each input path with the bytes it holds.
std::map<std::string, std::string> LayOut(TBytes& bytes, const std::string& dir, TBatchFrontEnd& ui) {
  const int count = 1 + bytes.Next() % 4;
  std::vector<std::pair<uint8_t, uint8_t>> shapes;  // name and kind, extension
  for (int i = 0; i < count; ++i) shapes.emplace_back(bytes.Next(), bytes.Next());
  const std::string rest = bytes.Rest();
  size_t at = 0;
  for (int i = 0; i < count; ++i) {
    const auto [shape, extension] = shapes[static_cast<size_t>(i)];
    const size_t length = i + 1 == count ? rest.size() - at : (rest.size() - at) / 2;
    const std::string content = rest.substr(at, length);
    at += length;
    const std::string& ext = Extensions()[extension % Extensions().size()];
    const std::string name = std::string(kStems[shape % std::size(kStems)]) + (ext.empty() ? "" : "." + ext);
    const std::string path = dir + ((shape & 0x40) ? "/sub/" : "/") + name;
    std::error_code ec;
    const int link = (shape >> 3) % 4;  // 1: a hard link, 2: a symbolic link to the input before
    if ((link == 1 || link == 2) && !ui.Paths.empty() && !fs::exists(path, ec)) {
      if (link == 1) fs::create_hard_link(ui.Paths.back(), path, ec);
      else fs::create_symlink(ui.Paths.back(), path, ec);
    } else {
      std::ofstream(path, std::ios::binary) << content;
    }
    ui.Paths.push_back(path);
  }
  // The same file date in both runs: the Lanternix writer writes it.
  for (const std::string& path : ui.Paths) {
    std::error_code ec;
    fs::last_write_time(path, fs::file_time_type(std::chrono::hours(24 * 365 * 30)), ec);
  }
  std::map<std::string, std::string> inputs;
  for (const std::string& path : ui.Paths) inputs[path] = ReadWhole(path);
  return inputs;
}

void Configure(uint8_t options, uint8_t formats, const std::string& dir, TBatchFrontEnd& ui) {
  TSettings& s = ui.Setup;
  s.StripSourceExt = (options & 1) != 0;
  s.SplitMultiClass = (options & 2) != 0;
  s.ReverseMerge = (options & 4) != 0;
  s.NoMergeSRT = (options & 8) != 0;
  s.KeepSRTTags = (options & 0x80) != 0;
  s.SaveDir = (options & 0x30) == 0 ? dir : (options & 0x30) == 0x10 ? dir + "/sub" : dir + "/out";
  if (options & 0x40) s.LogFile = ui.Paths.front();
  s.MaxOutputSize = 1 << 20;
  // Low enough that the larger files of a batch are refused, in both runs alike.
  s.MaxInputSize = 2048;
  int bit = 0;
  for (const TFormat& format : Formats())
    if (format.Build && ((formats >> (bit++ % 8)) & 1)) s.OutFormats.push_back(format.Id);
}

bool LeftTemporaries(const std::string& dir) {
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.path().filename().string().starts_with(".lanternix-")) return true;
  return false;
}

// What a run shows, with the batch's directory and the times of day masked.
struct TRunSeen {
  std::map<std::string, std::string> Outputs;  // by path below the directory
  std::string Log;
  std::vector<std::string> Failed;

  bool operator==(const TRunSeen&) const = default;
};

std::string Masked(std::string text, const std::string& dir) {
  for (size_t at; (at = text.find(dir)) != std::string::npos;) text.replace(at, dir.size(), "DIR");
  const auto digit = [&](size_t at) { return text[at] >= '0' && text[at] <= '9'; };
  for (size_t at = 0; at + 8 <= text.size(); ++at)
    if (digit(at) && digit(at + 1) && text[at + 2] == ':' && digit(at + 3) && digit(at + 4) && text[at + 5] == ':' &&
        digit(at + 6) && digit(at + 7))
      text.replace(at, 8, "T");
  return text;
}

// The parallel run's word that the limits left room for fewer threads.
std::string WithoutThreadsNote(std::string log) {
  const std::string note = "\r\nT: Info: Converting on ";
  if (const size_t at = log.find(note); at != std::string::npos) log.erase(at, log.find("\r\n", at + 2) + 2 - at);
  return log;
}

size_t OpenDescriptors() {
  size_t open = 0;
  if (DIR* listing = ::opendir("/proc/self/fd")) {
    while (const dirent* entry = ::readdir(listing)) open += entry->d_name[0] != '.';
    ::closedir(listing);
  }
  return open;
}

// What a serial run holds at once (its input or output, a directory, a
// converter module) is always left under the limit, and more up to some
// dozens: none, few or all of the threads have room then.
rlim_t DescriptorLimitOf(uint8_t byte) { return OpenDescriptors() + 4 + byte % 48; }

TRunSeen RunBatch(const uint8_t* data, size_t size, int jobs) {
  TBytes bytes(data, size);
  const uint8_t options = bytes.Next(), formats = bytes.Next();
  TBatchDir dir;
  TBatchFrontEnd ui;
  const std::map<std::string, std::string> inputs = LayOut(bytes, dir.Path, ui);
  Configure(options, formats, dir.Path, ui);
  ui.Setup.Jobs = jobs;
  TScript script;
  TBatchDriver driver(script, ui);
  driver.Convert();
  for (const auto& [path, original] : inputs)
    if (ReadWhole(path) != original) std::abort();  // an input was written over
  if (LeftTemporaries(dir.Path)) std::abort();
  TRunSeen run;
  for (const auto& entry : fs::recursive_directory_iterator(dir.Path)) {
    const std::string path = entry.path().string();
    if (entry.is_regular_file() && !entry.is_symlink() && !inputs.contains(path))
      run.Outputs[path.substr(dir.Path.size())] = ReadWhole(path);
  }
  run.Log = WithoutThreadsNote(Masked(driver.ErrorText(), dir.Path));
  for (const std::string& failed : driver.FailedFiles()) run.Failed.push_back(Masked(failed, dir.Path));
  return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const TRunSeen serial = RunBatch(data + 1, size - 1, 1);
  const test::TDescriptorLimit limit(DescriptorLimitOf(data[0]));
  if (RunBatch(data + 1, size - 1, 4) != serial) std::abort();  // the threads or the limit changed the outcome
  return 0;
}
