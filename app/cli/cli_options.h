// The command line's options, and their reading into the driver's settings.
#pragma once

#include <string>
#include <vector>

#include "frontend/driver.h"
#include "frontend/inputs.h"

namespace lanternix::cli {

struct TCliOptions {
  TSettings Settings;
  std::vector<std::string> Files;
  std::vector<TInputFile> Inputs;  // Files, each folder given replaced by the files found in it
  std::string LogFile;
  bool Quiet = false;
};

// What parsing the command line came to.
struct TParseResult {
  enum TKind { Run, Exit } Kind = Run;
  int ExitCode = 0;  // for Exit: 0 after --help or --version, 2 for bad usage
  TCliOptions Options;
};

// Prints help, the version or a one-line usage error itself.
TParseResult ParseCommandLine(int argc, char** argv);

}  // namespace lanternix::cli
