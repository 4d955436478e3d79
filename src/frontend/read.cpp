#include "frontend/read.h"

#include <chrono>
#include <filesystem>
#include <new>

#include "frontend/decode.h"
#include "frontend/file_io.h"
#include "frontend/text_encoding.h"
#include "script/text.h"
#include "script/time_value.h"

namespace lanternix {

namespace fs = std::filesystem;

namespace {

TDateTime FileDate(const std::string& path) {
  using namespace std::chrono;
  const auto written = file_clock::to_sys(fs::last_write_time(path));
  return UnixTimeToDateTime(duration_cast<seconds>(written.time_since_epoch()).count());
}

const TFormat* ChooseReader(TScript& doc, const std::string& path, std::string_view head,
                            const TSettings& settings) {
  if (settings.InputFormat) return settings.InputFormat;
  const bool standardInput = path == kStandardStream;
  if (!standardInput)
    if (const TFormat* byName = ReaderFor(path, head)) return byName;
  const std::string extension = UpperCase(fs::path(path).extension().string());
  const TFormat* format = ReaderByContent(head);
  if (format == nullptr && standardInput)
    doc.LogWarning("No reader knows the content of standard input: nothing read; name its format");
  else if (format == nullptr)
    doc.LogWarning("No reader for the extension \"" + extension + "\": nothing read from \"" + path + "\"");
  else if (!standardInput)
    doc.LogWarning("read as " + FormatName(*format) + " (no reader for the extension \"" + extension + "\")");
  return format;
}

void ReadAs(TScript& doc, const TFormat& format, const TTextLines& lines, int32_t number, const std::string& path,
            const TSettings& settings) {
  TReadContext context{format.ClassPrefix + std::to_string(number),
                       path == kStandardStream ? NowDateTime() : FileDate(path)};
  context.Fps = settings.Fps;
  try {
    ReadScript(format, doc, lines, context);
  } catch (const std::bad_alloc&) {
    throw;  // what was read is no part of the file to write
  } catch (const std::exception& e) {
    // The document keeps what the reader had added so far.
    doc.LogFailure("Reading \"" + path + "\" stopped: " + e.what());
  }
}

// Back to the document as the file found it, for a second reader: what the
// first one read and said goes, what the decoding said stays.
void Restart(TScript& doc, const std::vector<TDiagnostic>& decodingLog, const TSubTextFormatting& defaults, int32_t lastUID) {
  doc.ClearScript();
  doc.ErrorLog = decodingLog;
  doc.ProjectDefaults() = defaults;
  doc.LastUID = lastUID;
}

}  // namespace

void ReadDocument(TScript& doc, const TTextLines& lines, const std::string& path, int32_t number,
                  const TSettings& settings) {
  const std::vector<TDiagnostic> decodingLog = doc.ErrorLog;
  const TSubTextFormatting defaults = doc.ProjectDefaults();
  const int32_t lastUID = doc.LastUID;
  const std::string head = HeadOf(lines);
  const TFormat* format = ChooseReader(doc, path, head, settings);
  if (format == nullptr) return;
  ReadAs(doc, *format, lines, number, path, settings);
  // The name may lie: a file its reader finds nothing in goes to the
  // reader its content looks like, if there is one. A format the user
  // named is taken at its word.
  if (HasTimedSubtitle(doc) || settings.InputFormat) return;
  if (const TFormat* other = ReaderByContent(head, format)) {
    Restart(doc, decodingLog, defaults, lastUID);
    doc.LogWarning("read as " + FormatName(*other) + " (the content is not " + FormatName(*format) + ")");
    ReadAs(doc, *other, lines, number, path, settings);
  }
}

bool HasTimedSubtitle(const TScript& script) {
  for (int32_t k = 0; k < script.Count(); ++k)
    if (script.Item(k).Time >= 0 && script.Item(k).Status != kStatusClear) return true;
  return false;
}

bool HasReader(const std::string& path) {
  if (ReaderForPath(path)) return true;
  try {
    const std::string text = DecodeText(ReadFileHead(path, kHeadSize)).Text;
    return ReaderByContent(std::string_view(text).substr(0, kHeadSize)) != nullptr;
  } catch (const EScriptError&) {
    return false;
  }
}

}  // namespace lanternix
