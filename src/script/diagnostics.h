// What a step of a conversion says: a reader of a line it skipped, a writer
// of an entry it showed nowhere, the driver of a file it could not write.
// One record for every front end: the command line prints it, the window
// lists it, the library returns it.
#pragma once

#include <string>

namespace lanternix {

enum class TSeverity { Info, Warning, Error };

const char* SeverityName(TSeverity severity);

struct TDiagnostic {
  TSeverity Severity = TSeverity::Error;
  std::string Message;  // its control characters escaped: it may quote the input
  std::string Time;     // the time of day it was said, "14:03:59"
  std::string File;     // the source it is about; empty for the run's own

  // As the log shows it: "14:03:59: Warning: the message".
  std::string Text() const;
};

// Said now.
TDiagnostic Diagnostic(TSeverity severity, const std::string& message);

}  // namespace lanternix
