#include "frontend/entry_warnings.h"

#include "formats/timeline.h"
#include "script/time_value.h"

namespace lanternix {

namespace {

// A warning for each entry, up to a point: a shift that moves a whole film
// past the end names its first entries, and counts the others.
constexpr size_t kEntriesNamed = 20;

// An item the writer showed in no entry, named by its place among the
// document's timed texts, counted from 1: the document holds them in time
// order, which for a SubRip source is the order of its entries, and a place
// is always there where a number written in the source may be missing or
// repeated.
std::string DroppedEntry(const TScriptItem& item, int32_t place, const std::string& path) {
  const std::string why = item.Length > kMinOverlap
                              ? " lasts " + std::to_string(item.Length) + " ms, cut by other entries into pieces of " +
                                    std::to_string(kMinOverlap) + " ms or less,"
                              : " lasts " + std::to_string(item.Length) + " ms";
  return "entry " + std::to_string(place) + " at " + ClockText(item.Time, kCommaClock) + why +
         " and was dropped from \"" + path + "\"";
}

}  // namespace

std::string EntryAt(const TScriptItem& item, int32_t time) {
  return "entry " + std::to_string(item.ElementNumber) + " at " + ClockText(time, kCommaClock);
}

std::vector<std::string> DroppedEntries(const TScript& script, const std::vector<int32_t>& dropped,
                                        const std::string& path) {
  std::vector<std::string> warnings;
  int32_t place = 0;
  auto next = dropped.begin();
  for (int32_t k = 0; k < script.Count() && next != dropped.end(); ++k) {
    const TScriptItem& item = script.Item(k);
    if (item.Time < 0 || item.Status > kStatusDText) continue;
    ++place;
    if (k != *next) continue;
    warnings.push_back(DroppedEntry(item, place, path));
    ++next;
  }
  return warnings;
}

void LogEntryWarnings(TScript& script, const std::vector<std::string>& warnings) {
  for (size_t i = 0; i < warnings.size() && i < kEntriesNamed; ++i) script.LogWarning(warnings[i]);
  if (warnings.size() > kEntriesNamed)
    script.LogWarning("... and " + std::to_string(warnings.size() - kEntriesNamed) + " more " +
                      (warnings.size() == kEntriesNamed + 1 ? "entry" : "entries") + " likewise");
}

}  // namespace lanternix
