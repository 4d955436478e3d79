#include "script/diagnostics.h"

#include "script/quoted.h"
#include "script/time_value.h"

namespace lanternix {

const char* SeverityName(TSeverity severity) {
  switch (severity) {
    case TSeverity::Info: return "Info";
    case TSeverity::Warning: return "Warning";
    case TSeverity::Error: return "Error";
  }
  return "Error";
}

std::string TDiagnostic::Text() const {
  const std::string at = Line == kNoLine ? "" : "Line " + std::to_string(Line) + ": ";
  return Time + ": " + SeverityName(Severity) + ": " + at + Message;
}

// The one place every message passes: whatever it quotes reaches a
// terminal with its control characters escaped.
TDiagnostic Diagnostic(TSeverity severity, const std::string& message, int64_t line) {
  return {severity, EscapedControls(message), TimeOfDayText(), {}, line};
}

}  // namespace lanternix
