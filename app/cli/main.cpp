// lanternix [options] FILE...: the batch driver on the command line.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "cli_front_end.h"
#include "cli_options.h"
#include "script/errors.h"
#include "frontend/file_io.h"
#include "frontend/protected_files.h"

namespace {

constexpr int kAllConverted = 0;
constexpr int kSomeFailed = 1;
constexpr int kUsageError = 2;

// The log goes to stderr whatever --quiet says: it holds the errors.
int Report(const lanternix::TBatchDriver& driver, const lanternix::cli::TCliOptions& options) {
  int exitCode = driver.FailedFiles().empty() ? kAllConverted : kSomeFailed;
  const std::string& log = driver.ErrorText();
  std::fwrite(log.data(), 1, log.size(), stderr);
  for (const auto& path : driver.FailedFiles()) std::fprintf(stderr, "lanternix: failed: %s\n", path.c_str());
  if (!options.LogFile.empty()) {
    try {
      lanternix::WriteFileAtomically(options.LogFile, log);
    } catch (const lanternix::EFileError& e) {
      std::fprintf(stderr, "lanternix: %s\n", e.what());
      exitCode = kSomeFailed;
    }
  }
  return exitCode;
}

// The log is written last, over whatever bears its name: never over an input.
bool LogNamesAnInput(const lanternix::cli::TCliOptions& options) {
  if (options.LogFile.empty()) return false;
  lanternix::TProtectedFiles inputs;
  for (const auto& path : options.Files) inputs.AddInput(path);
  const std::string input = inputs.InputAt(options.LogFile);
  if (input.empty()) return false;
  std::fprintf(stderr, "lanternix: --log \"%s\" is \"%s\", an input of this run: nothing converted\n",
               options.LogFile.c_str(), input.c_str());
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
  std::fprintf(stderr, "lanternix: Failed to create output directory! (%s: %s)\n", dir.c_str(), ec.message().c_str());
  return false;
}

// A large script spends a third of its conversion in page faults on the
// heap. glibc backs the heap with transparent huge pages when its tunable
// asks for it, and reads tunables only when a process starts: so start once
// more with it set. Any GLIBC_TUNABLES of the user's, even an empty one, is
// left as it is, and a failed exec simply carries on.
void RestartWithHugePages(char** argv) {
  if (std::getenv("GLIBC_TUNABLES") != nullptr) return;
  setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 1);
  execv("/proc/self/exe", argv);
  unsetenv("GLIBC_TUNABLES");
}

}  // namespace

int main(int argc, char** argv) {
  RestartWithHugePages(argv);
  const lanternix::cli::TParseResult parsed = lanternix::cli::ParseCommandLine(argc, argv);
  if (parsed.Kind == lanternix::cli::TParseResult::Exit) return parsed.ExitCode;
  const lanternix::cli::TCliOptions& options = parsed.Options;
  if (LogNamesAnInput(options)) return kUsageError;
  if (!MakeOutputDir(options.Settings.SaveDir)) return kUsageError;

  lanternix::TScript script;
  lanternix::cli::TCliFrontEnd ui(options.Settings, options.Files, options.Quiet);
  lanternix::TBatchDriver driver(script, ui);
  const lanternix::TConvertResult result = driver.Convert();
  ui.FinishStatus();
  if (result == lanternix::TConvertResult::OutputDirFailed) return kUsageError;
  return Report(driver, options);
}
