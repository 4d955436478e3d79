// What a batch came to, counted: the last line of the command line and the
// window's status bar after a run.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "script/diagnostics.h"

namespace lanternix {

struct TRunCounts {
  size_t Files = 0;    // tried
  size_t Failed = 0;   // of those, not converted
  size_t Outputs = 0;  // files written
  // The warnings and errors said of the files converted: a failed file
  // counts once, as failed, whatever it said. Infos count nowhere.
  size_t Warnings = 0;
  size_t Errors = 0;
  size_t Fixes = 0;  // what --fix changed in the files converted
  bool DryRun = false;  // "Would convert": nothing was written

  size_t Converted() const { return Files > Failed ? Files - Failed : 0; }
  void AddSaid(const std::vector<TDiagnostic>& diagnostics);
};

// "Converted 3 of 3 files (9 outputs), 1 warning", "Converted 2 of 3 files
// (6 outputs), 2 errors, 1 failed": the nouns agree with their own number,
// and a count of nought after the outputs is left out. A dry run's begins
// "Would convert".
std::string CountLine(const TRunCounts& counts);

}  // namespace lanternix
