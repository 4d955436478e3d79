// Between the API's values and the core's: settings, diagnostics, errors.
#pragma once

#include <string>
#include <vector>

#include "frontend/settings.h"
#include "lanternix/lanternix.h"
#include "script/diagnostics.h"

namespace lanternix::api {

Diagnostic ToDiagnostic(const TDiagnostic& diagnostic);
std::vector<Diagnostic> ToDiagnostics(const std::vector<TDiagnostic>& diagnostics);
// The errors among them, a line each: what the command line logs of a failed file.
std::string FailureText(const std::vector<Diagnostic>& diagnostics);

// Raises Error(UnknownFormat), with the command line's "did you mean", for a name no format has.
const TFormat& NamedFormat(const std::string& name, bool forWriting);
TSettings WriteSettings(const TFormat& format, const WriteOptions& options);

}  // namespace lanternix::api
