#include "frontend/load.h"

#include <optional>
#include <utility>

#include "frontend/fix.h"
#include "frontend/read.h"
#include "frontend/retiming.h"
#include "frontend/source.h"
#include "frontend/text_encoding.h"

namespace lanternix {

namespace {

// Writing "nothing" would replace earlier outputs of a file that is merely
// missing or unreadable now: the file's conversion ends at its source.
bool Read(TScript& doc, const std::string& path, int32_t number, const TSettings& settings, IFrontEnd& ui,
          TSourceEncoding& source, const TFormat*& reader) {
  try {
    std::string bytes = ReadSource(path, settings.MaxInputSize, ui);
    const bool keepBytes = MayReadBytes(path, bytes, settings);
    TSourceContent content;
    content.DecodingLogStart = doc.ErrorLog.size();
    // A byte reader the user named has no use for a decoding, nor does
    // the choice of a reader then need the decoded text.
    std::optional<TDecodedSource> decoded;
    if (!settings.InputFormat || settings.InputFormat->Payload == TPayload::Text) {
      decoded = DecodeSource(keepBytes ? bytes : std::move(bytes), settings.InputEncoding, doc);
      content.Lines = &decoded->Lines;
    }
    if (keepBytes) content.Bytes = bytes;
    reader = ReadDocument(doc, content, path, number, settings);
    source = decoded && !(reader && reader->Payload == TPayload::Bytes) ? decoded->Source : kUndecodedSource;
    return true;
  } catch (const EFileError& e) {
    doc.LogFailure(e.what());
  } catch (const EEncodingError& e) {
    doc.LogFailure(e.what());
  }
  return false;
}

// A file that gives no timed subtitle was not converted, whatever its reader said.
bool RequireSubtitles(TScript& doc, const std::string& path) {
  if (HasTimedSubtitle(doc)) return true;
  doc.LogFailure("no subtitles found in \"" + path + "\"");
  return false;
}

}  // namespace

TLoaded LoadFile(TScript& doc, const std::string& path, int32_t number, const TSettings& settings, IFrontEnd& ui,
                 TLoadFor purpose) {
  TLoaded loaded;
  loaded.Stopped = !Read(doc, path, number, settings, ui, loaded.Source, loaded.Reader) ||
                   (purpose == TLoadFor::Conversion && !RequireSubtitles(doc, path)) ||
                   !RetimeDocument(doc, settings);
  if (!loaded.Stopped && purpose == TLoadFor::Conversion) loaded.Fixes = FixDocument(doc, settings);
  return loaded;
}

}  // namespace lanternix
