#include "frontend/read.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <new>

#include "formats/registry.h"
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

const TFormat* ChooseReader(TScript& doc, const std::string& path, const TFileHead& head,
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
    doc.LogInfo("read as " + FormatName(*format) + " (no reader for the extension \"" + extension + "\")");
  return format;
}

void ReadAs(TScript& doc, const TFormat& format, const TSourceContent& content, int32_t number,
            const std::string& path, const TSettings& settings) {
  TReadContext context{format.ClassPrefix + std::to_string(number),
                       path == kStandardStream ? NowDateTime() : FileDate(path)};
  context.Fps = settings.Fps;
  context.CaptionChannel = settings.CaptionChannel;
  context.STLStart = settings.STLStart;
  try {
    if (format.Payload == TPayload::Bytes)
      ReadScriptBytes(format, doc, content.Bytes, context);
    else
      ReadScript(format, doc, *content.Lines, context);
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

// The log of a file a byte reader takes: the decoding (from start to end)
// was only for the text probes and told nothing of what the reader read.
void ForgetDecoding(TScript& doc, const TFormat& format, size_t start, size_t end) {
  if (format.Payload == TPayload::Bytes && start < end)
    doc.ErrorLog.erase(doc.ErrorLog.begin() + static_cast<std::ptrdiff_t>(start),
                       doc.ErrorLog.begin() + static_cast<std::ptrdiff_t>(end));
}

}  // namespace

bool MayReadBytes(const std::string& path, std::string_view bytes, const TSettings& settings) {
  if (settings.InputFormat) return settings.InputFormat->Payload == TPayload::Bytes;
  const std::string extension = path == kStandardStream ? std::string() : fs::path(path).extension().string();
  const std::string_view head = bytes.substr(0, kHeadSize);
  for (const TFormat& format : Formats()) {
    if (format.Payload != TPayload::Bytes || !format.ReadBytes) continue;
    if (format.Probe && format.Probe(head) > 0) return true;
    for (const char* readable : format.ReadExtensions)
      if (extension.size() > 1 && SameText(std::string_view(extension).substr(1), readable)) return true;
  }
  return false;
}

const TFormat* ReadDocument(TScript& doc, const TSourceContent& content, const std::string& path, int32_t number,
                            const TSettings& settings) {
  const std::vector<TDiagnostic> decodingLog = doc.ErrorLog;
  const TSubTextFormatting defaults = doc.ProjectDefaults();
  const int32_t lastUID = doc.LastUID;
  const std::string text = content.Lines ? HeadOf(*content.Lines) : std::string();
  const TFileHead head{text, content.Bytes.substr(0, kHeadSize)};
  const TFormat* format = ChooseReader(doc, path, head, settings);
  if (format == nullptr) return nullptr;
  ForgetDecoding(doc, *format, content.DecodingLogStart, decodingLog.size());
  ReadAs(doc, *format, content, number, path, settings);
  // The name may lie: a file its reader finds nothing in goes to the
  // reader its content looks like, if there is one. A format the user
  // named is taken at its word.
  if (HasTimedSubtitle(doc) || settings.InputFormat) return format;
  const TFormat* other = ReaderByContent(head, format);
  if (other == nullptr) return format;
  Restart(doc, decodingLog, defaults, lastUID);
  ForgetDecoding(doc, *other, content.DecodingLogStart, decodingLog.size());
  doc.LogInfo("read as " + FormatName(*other) + " (the content is not " + FormatName(*format) + ")");
  ReadAs(doc, *other, content, number, path, settings);
  return other;
}

bool HasTimedSubtitle(const TScript& script) {
  for (int32_t k = 0; k < script.Count(); ++k)
    if (script.Item(k).Time >= 0 && script.Item(k).Status != kStatusClear) return true;
  return false;
}

bool HasReader(const std::string& path) {
  if (ReaderForPath(path)) return true;
  try {
    const std::string bytes = ReadFileHead(path, kHeadSize);
    const std::string text = DecodeText(bytes).Text;
    return ReaderByContent(TFileHead{std::string_view(text).substr(0, kHeadSize), bytes}) != nullptr;
  } catch (const EScriptError&) {
    return false;
  }
}

}  // namespace lanternix
