/*
 * Builds the run's log text and hands each diagnostic to the front end in the same order.
 */
#include "frontend/run_log.h"

#include "script/quoted.h"

namespace lanternix {

void TRunLog::AddFile(const std::string& path, const std::vector<TDiagnostic>& diagnostics) {
  if (diagnostics.empty()) return;
  Text_ += "\r\n" + EscapedControls(path) + ":\r\n";
  // A copy, so setting File leaves the caller's diagnostic and the line just logged unchanged.
  for (TDiagnostic diagnostic : diagnostics) {
    Text_ += diagnostic.Text() + "\r\n";
    diagnostic.File = path;
    Ui_.Reported(diagnostic);
  }
}

void TRunLog::Add(const TDiagnostic& diagnostic) {
  Text_ += "\r\n" + diagnostic.Text() + "\r\n";
  Ui_.Reported(diagnostic);
}

}  // namespace lanternix
