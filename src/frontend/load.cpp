#include "frontend/load.h"

#include "frontend/read.h"
#include "frontend/retiming.h"
#include "frontend/source.h"
#include "frontend/text_encoding.h"

namespace lanternix {

namespace {

// Writing "nothing" would replace earlier outputs of a file that is merely
// missing or unreadable now: the file's conversion ends at its source.
bool Read(TScript& doc, const std::string& path, int32_t number, const TSettings& settings, IFrontEnd& ui,
          TSourceEncoding& source) {
  try {
    TDecodedSource decoded =
        DecodeSource(ReadSource(path, settings.MaxInputSize, ui), settings.InputEncoding, doc);
    source = decoded.Source;
    ReadDocument(doc, decoded.Lines, path, number, settings);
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
  loaded.Stopped = !Read(doc, path, number, settings, ui, loaded.Source) ||
                   (purpose == TLoadFor::Conversion && !RequireSubtitles(doc, path)) ||
                   !RetimeDocument(doc, settings);
  return loaded;
}

}  // namespace lanternix
