// A file's conversion up to its writing, as one step: source, decode, read,
// then, for a conversion, the subtitles it must give and the retiming. The
// serial run calls it at each file's turn, the parallel batch's workers
// ahead of it.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/decode.h"
#include "frontend/front_end.h"
#include "frontend/settings.h"
#include "script/script.h"

namespace lanternix {

struct TLoaded {
  TSourceEncoding Source;
  const TFormat* Reader = nullptr;  // whose document stays; nullptr for none
  // The file's conversion ends here, its reason logged: a source that
  // cannot be read or decoded, no subtitles, a retiming that does not read.
  bool Stopped = false;
  int32_t Fixes = 0;  // what --fix changed
};

// Into the document, which holds what the files before it left. Read for
// reading only, a file without subtitles is no failure.
enum class TLoadFor { Conversion, Reading };
TLoaded LoadFile(TScript& doc, const std::string& path, int32_t number, const TSettings& settings, IFrontEnd& ui,
                 TLoadFor purpose = TLoadFor::Conversion);

}  // namespace lanternix
