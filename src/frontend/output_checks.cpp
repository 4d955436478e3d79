/*
 * Checks the document for one output class and logs each finding back into that same document, at
 * the finding's own severity.
 */
#include "frontend/output_checks.h"

namespace lanternix {

void LogOutputFindings(TScript& doc, const TCheckProfile& profile, const std::string& path, int32_t classNo) {
  for (const TFinding& finding : CheckScript(doc, profile, classNo)) {
    // Reads as "a.srt": finding [rule], so findings of several outputs stay distinguishable in one
    // log.
    const std::string text = "\"" + path + "\": " + finding.Text() + " [" + std::string(RuleName(finding.Rule)) + "]";
    switch (finding.Severity) {
      case TSeverity::Info: doc.LogInfo(text); break;
      case TSeverity::Warning: doc.LogWarning(text); break;
      case TSeverity::Error: doc.LogError(text); break;
    }
  }
}

}  // namespace lanternix
