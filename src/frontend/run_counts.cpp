/*
 * Tallies a run's diagnostics by severity and words the totals as one line of text. AddSaid adds
 * to the counts already there, so it must be called once for each converted file.
 */
#include "frontend/run_counts.h"

namespace lanternix {

namespace {

std::string Counted(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

void TRunCounts::AddSaid(const std::vector<TDiagnostic>& diagnostics) {
  for (const TDiagnostic& diagnostic : diagnostics) {
    // A comparison adds 1 or 0, so any other severity leaves both counts alone.
    Warnings += diagnostic.Severity == TSeverity::Warning;
    Errors += diagnostic.Severity == TSeverity::Error;
  }
}

std::string CountLine(const TRunCounts& counts) {
  // With Files 1, Outputs 1 and all else zero this gives "Converted 1 of 1 file (1 output)".
  std::string line = (counts.DryRun ? "Would convert " : "Converted ") + std::to_string(counts.Converted()) + " of " +
                     Counted(counts.Files, "file", "files") + " (" + Counted(counts.Outputs, "output", "outputs") + ")";
  if (counts.Warnings > 0) line += ", " + Counted(counts.Warnings, "warning", "warnings");
  if (counts.Errors > 0) line += ", " + Counted(counts.Errors, "error", "errors");
  if (counts.Fixes > 0) line += ", " + Counted(counts.Fixes, "fix", "fixes");
  if (counts.Failed > 0) line += ", " + std::to_string(counts.Failed) + " failed";
  return line;
}

}  // namespace lanternix
