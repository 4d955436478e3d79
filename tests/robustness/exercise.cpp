#include "robustness/exercise.h"

#include <set>
#include <string>

#include "script/retime.h"
#include "script/script.h"

namespace lanternix::robust {

namespace {

constexpr TDateTime kFileDate = 45000.5;

// A reader may stop at any error of its own kind; what it read so far stays.
void Load(const TFormat& reader, TScript& script, std::string_view bytes) {
  const TReadContext context{std::string(reader.ClassPrefix) + "0", kFileDate};
  try {
    // A byte reader takes the bytes as the driver hands them over: whole, undecoded.
    if (reader.Payload == TPayload::Bytes)
      ReadScriptBytes(reader, script, bytes, context);
    else  // split as the driver splits a file, into views of one text
      ReadScript(reader, script, TTextLines::Split(std::string(bytes)), context);
  } catch (const EScriptError&) {
  }
}

// Each writer is asked for all classes, for the first and for the last one,
// the numbers the batch driver passes.
std::set<int32_t> ClassChoices(const TScript& script) {
  std::set<int32_t> choices{-1, 1};
  if (script.ClassCount > 1) choices.insert(script.ClassCount);
  return choices;
}

std::string TryBuild(TBuildFunction build, const TScript& script, const TWriteOptions& options, int32_t classNo) {
  try {
    return build(script, options, classNo);
  } catch (const EScriptError&) {
    return {};
  }
}

// The all-class outputs are read back; a one-class output is a subset of them.
void ReadBack(const TFormat& format, const std::string& text) {
  if (!format.Reads() || text.empty()) return;
  TScript again;
  Load(format, again, text);
}

}  // namespace

void ReadAndWriteAll(const TFormat& reader, std::string_view bytes, const TWriteOptions& options, int32_t shiftMs) {
  TScript script;
  Load(reader, script, bytes);
  TRetiming retiming;
  retiming.ShiftMs = shiftMs;
  RetimeScript(script, retiming);
  for (const TFormat& format : Formats()) {
    if (!format.Build) continue;
    for (int32_t n : ClassChoices(script)) {
      const std::string text = TryBuild(format.Build, script, options, n);
      if (n < 0) ReadBack(format, text);
    }
    if (format.BuildAllClasses) ReadBack(format, TryBuild(format.BuildAllClasses, script, options, -1));
  }
}

}  // namespace lanternix::robust
