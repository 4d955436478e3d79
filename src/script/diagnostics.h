// What a step of a conversion says: a reader of a line it skipped, a writer
// of an entry it showed nowhere, the driver of a file it could not write.
// One record for every front end: the command line prints it, the window
// lists it, the library returns it.
#pragma once

#include <cstdint>
#include <string>

namespace lanternix {

enum class TSeverity { Info, Warning, Error };

const char* SeverityName(TSeverity severity);

struct TDiagnostic {
  TSeverity Severity = TSeverity::Error;
  std::string Message;  // its control characters escaped: it may quote the input
  std::string Time;     // the time of day it was said, "14:03:59"
  std::string File;     // the source it is about; empty for the run's own
  int64_t Line = kNoLine;  // the line of the source it is about, as its reader counts them

  static constexpr int64_t kNoLine = -1;

  // As the log shows it: "14:03:59: Warning: Line 7: the message".
  std::string Text() const;
};

// Said now.
TDiagnostic Diagnostic(TSeverity severity, const std::string& message, int64_t line = TDiagnostic::kNoLine);

}  // namespace lanternix
