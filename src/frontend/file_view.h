// One file read for showing, the way a conversion reads it: the same
// reader, decoding, finish step and retiming, with nothing written.
#pragma once

#include <memory>
#include <string>

#include "frontend/driver.h"
#include "script/script.h"

namespace lanternix {

struct TFileView {
  TScript Script;
  std::string Log;      // what reading reported, as the driver collects it
  bool Failed = false;  // the file could not be read, or reading stopped
};

// Only the reading and retiming settings (input encoding, frame rate, time
// shift, rescaling) of settings count.
std::unique_ptr<TFileView> ReadFileForView(const std::string& path, const TSettings& settings);

}  // namespace lanternix
