// lanternix [options] FILE...: the batch driver on the command line.
#include <cstdio>

#include "cli_front_end.h"
#include "cli_options.h"
#include "script/errors.h"
#include "script/file_io.h"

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

}  // namespace

int main(int argc, char** argv) {
  const lanternix::cli::TParseResult parsed = lanternix::cli::ParseCommandLine(argc, argv);
  if (parsed.Kind == lanternix::cli::TParseResult::Exit) return parsed.ExitCode;
  const lanternix::cli::TCliOptions& options = parsed.Options;

  lanternix::TScript script;
  lanternix::cli::TCliFrontEnd ui(options.Settings, options.Files, options.Quiet);
  lanternix::TBatchDriver driver(script, ui);
  const lanternix::TConvertResult result = driver.Convert();
  ui.FinishStatus();
  if (result == lanternix::TConvertResult::OutputDirFailed) return kUsageError;
  return Report(driver, options);
}
