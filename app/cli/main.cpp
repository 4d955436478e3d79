// lanternix [options] FILE...: the batch driver on the command line.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>

#ifdef LANTERNIX_MIMALLOC
#include <mimalloc.h>
#include <sys/mman.h>

#include <cstdint>
#endif

#include <string_view>

#include "check_command.h"
#include "cli_front_end.h"
#include "cli_options.h"
#include "script/errors.h"
#include "script/quoted.h"
#include "frontend/file_io.h"
#include "frontend/output_file.h"
#include "frontend/protected_files.h"

namespace {

constexpr int kAllConverted = 0;
constexpr int kSomeFailed = 1;
constexpr int kUsageError = 2;

// The log goes to stderr whatever --quiet says: it holds the errors.
int Report(const lanternix::TBatchDriver& driver, const lanternix::cli::TCliFrontEnd& ui,
           const lanternix::cli::TCliOptions& options) {
  int exitCode = driver.FailedFiles().empty() ? kAllConverted : kSomeFailed;
  const std::string& log = driver.ErrorText();
  std::fwrite(log.data(), 1, log.size(), stderr);
  for (const auto& path : driver.FailedFiles())
    std::fprintf(stderr, "lanternix: failed: %s\n", lanternix::EscapedControls(path).c_str());
  if (!options.LogFile.empty() && !options.Settings.DryRun) {
    try {
      // Written also when the run was interrupted: it says what was not converted.
      lanternix::WriteFileAtomically(options.LogFile, log, lanternix::TOnInterrupt::Finish);
    } catch (const lanternix::EFileError& e) {
      std::fprintf(stderr, "lanternix: %s\n", lanternix::EscapedControls(e.what()).c_str());
      exitCode = kSomeFailed;
    }
  }
  ui.PrintCountLine();
  return lanternix::InterruptSignal() != 0 ? lanternix::InterruptExitStatus() : exitCode;
}

// The log is written last, over whatever bears its name: never over an
// input. Asked before the output directory is made, so that nothing is
// written, and again after, when every path through it resolves.
bool LogNamesAnInput(const lanternix::cli::TCliOptions& options) {
  if (options.LogFile.empty()) return false;
  lanternix::TProtectedFiles inputs;
  for (const auto& file : options.Inputs) inputs.AddInput(file.Path);
  const std::string input = inputs.InputAt(options.LogFile);
  if (input.empty()) return false;
  std::fprintf(stderr, "lanternix: --log \"%s\" is \"%s\", an input of this run: nothing converted\n",
               lanternix::EscapedControls(options.LogFile).c_str(), lanternix::EscapedControls(input).c_str());
  return true;
}

// Unlike the window, whose directory is picked from a tree, a typed one may
// need its parents made. The driver would only say that it failed; the
// reason is said here.
bool MakeOutputDir(const std::string& dir) {
  std::error_code ec;
  if (!dir.empty() && (std::filesystem::is_directory(dir, ec) || std::filesystem::create_directories(dir, ec)))
    return true;
  if (!ec) ec = std::make_error_code(dir.empty() ? std::errc::no_such_file_or_directory : std::errc::not_a_directory);
  std::fprintf(stderr, "lanternix: Failed to create output directory! (%s: %s)\n", lanternix::EscapedControls(dir).c_str(),
               ec.message().c_str());
  return false;
}

// A large script spends a third of its conversion in page faults on the
// heap. The allocator backs the segments it takes from now on with
// transparent huge pages when asked; the one it took so far is advised
// here. mimalloc 2 aligns its segments to their size, 32 MiB; advising a
// range that is only partly mapped does no harm.
void UseHugePages() {
#ifdef LANTERNIX_MIMALLOC
  mi_option_set_enabled(mi_option_large_os_pages, true);
  constexpr uintptr_t kSegmentSize = uintptr_t{1} << 25;
  void* probe = mi_malloc(1);
  const uintptr_t segment = reinterpret_cast<uintptr_t>(probe) & ~(kSegmentSize - 1);
  ::madvise(reinterpret_cast<void*>(segment), kSegmentSize, MADV_HUGEPAGE);
  mi_free(probe);
#endif
}

// Each thread of a parallel run takes segments of its own, and in huge pages
// a batch of small files held hundreds of megabytes it barely used (380 MB
// against 52 MB for a thousand files of one entry on eight threads): only a
// run on one thread asks for them.
bool RunsOnOneThread(const lanternix::cli::TCliOptions& options) {
  const std::vector<lanternix::TInputFile>& files = options.Inputs;
  const bool standardInput = std::any_of(files.begin(), files.end(),
                                         [](const auto& file) { return file.Path == lanternix::kStandardStream; });
  return lanternix::ThreadsOfRun(options.Settings, static_cast<int>(files.size()), standardInput) == 1;
}

}  // namespace

int main(int argc, char** argv) {
  // A first word, as git's commands: every other command line reads as it always did.
  if (argc > 1 && std::string_view(argv[1]) == "check") return lanternix::cli::RunCheck(argc - 1, argv + 1);
  const lanternix::cli::TParseResult parsed = lanternix::cli::ParseCommandLine(argc, argv);
  if (parsed.Kind == lanternix::cli::TParseResult::Exit) return parsed.ExitCode;
  const lanternix::cli::TCliOptions& options = parsed.Options;
  if (RunsOnOneThread(options)) UseHugePages();
  if (LogNamesAnInput(options)) return kUsageError;
  const bool writes = !options.Settings.ToStandardOutput && !options.Settings.DryRun;
  if (writes && !MakeOutputDir(options.Settings.SaveDir)) return kUsageError;
  if (LogNamesAnInput(options)) return kUsageError;
  // Ctrl-C or kill: the output in progress is dropped, the rest logged as not converted.
  lanternix::CatchInterruptions();

  lanternix::TScript script;
  lanternix::cli::TCliFrontEnd ui(options.Settings, options.Inputs, options.Quiet);
  lanternix::TBatchDriver driver(script, ui);
  lanternix::TConvertResult result{};
  try {
    result = driver.Convert();
  } catch (const std::bad_alloc&) {
    // Out of memory between files, where no file's log can take it.
    ui.FinishStatus();
    Report(driver, ui, options);
    std::fputs("lanternix: Not enough memory to go on: the files not logged above were not converted\n", stderr);
    return kSomeFailed;
  }
  ui.FinishStatus();
  if (result == lanternix::TConvertResult::OutputDirFailed) return kUsageError;
  if (driver.StandardOutputOverflowed()) {
    Report(driver, ui, options);
    return kUsageError;
  }
  return Report(driver, ui, options);
}
