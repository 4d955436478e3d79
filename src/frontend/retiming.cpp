/*
 * Applies the settings' retiming to the whole document in place, then turns the clamps the
 * retiming reports into warnings in the document's log.
 */
#include "frontend/retiming.h"

#include <limits>
#include <string>
#include <vector>

#include "frontend/entry_warnings.h"
#include "script/text.h"
#include "script/time_value.h"

namespace lanternix {

bool RetimeDocument(TScript& doc, const TSettings& settings) {
  // Checked before any time is touched, so a refused retiming leaves the cues as read.
  if (!settings.RetimingProblem.empty()) {
    doc.LogFailure(settings.RetimingProblem);
    return false;
  }
  const TRetimeReport report = RetimeScript(doc, settings.Retiming);
  if (report.ClampedAtZero > 0)
    doc.LogWarning(Counted(report.ClampedAtZero, "subtitle") + " moved before zero: clamped at 0:00:00.000");
  // The largest int32_t count of milliseconds, 2147483647, is 596 hours, 31 minutes and 23.647
  // seconds.
  const std::string latest = ClockText(std::numeric_limits<int32_t>::max(), kCommaClock);
  std::vector<std::string> past;
  for (const auto& [index, time] : report.PastTheEnd)
    past.push_back(EntryAt(doc.Item(index), time) + " is moved past " + latest +
                   ", the latest time an output can hold: clamped there");
  LogEntryWarnings(doc, past);
  // Clamped times only warn; the file still goes on to be written.
  return true;
}

}  // namespace lanternix
