#include "frontend/retiming.h"

#include <limits>
#include <string>
#include <vector>

#include "script/text.h"
#include "script/time_value.h"

namespace lanternix {

namespace {

// An entry as the log names it: its number in the source, and a time as the
// log prints times.
std::string EntryAt(const TScriptItem& item, int32_t time) {
  return "entry " + std::to_string(item.ElementNumber) + " at " + TimeValueToStr(time, 3, ',');
}

// A warning for each entry, up to a point: a shift that moves a whole film
// past the end names its first entries, and counts the others.
constexpr size_t kEntriesNamed = 20;

void LogEntryWarnings(TScript& script, const std::vector<std::string>& warnings) {
  for (size_t i = 0; i < warnings.size() && i < kEntriesNamed; ++i) script.LogWarning(warnings[i]);
  if (warnings.size() > kEntriesNamed)
    script.LogWarning("... and " + std::to_string(warnings.size() - kEntriesNamed) + " more " +
                      (warnings.size() == kEntriesNamed + 1 ? "entry" : "entries") + " likewise");
}

}  // namespace

bool RetimeDocument(TScript& doc, const TRunSettings& settings) {
  if (!settings.RetimingProblem.empty()) {
    doc.LogFailure(settings.RetimingProblem);
    return false;
  }
  const TRetimeReport report = RetimeScript(doc, settings.Retiming);
  if (report.ClampedAtZero > 0)
    doc.LogWarning(Counted(report.ClampedAtZero, "subtitle") + " moved before zero: clamped at 0:00:00.000");
  const std::string latest = TimeValueToStr(std::numeric_limits<int32_t>::max(), 3, ',');
  std::vector<std::string> past;
  for (const auto& [index, time] : report.PastTheEnd)
    past.push_back(EntryAt(doc.Item(index), time) + " is moved past " + latest +
                   ", the latest time an output can hold: clamped there");
  LogEntryWarnings(doc, past);
  return true;
}

}  // namespace lanternix
