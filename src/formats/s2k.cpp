// Sasami 2000 writer.
// (Not built yet: reads nothing, writes nothing.)
#include "script/script.h"

namespace lanternix {

void TScript::SaveS2K(const std::string&, int32_t) {}

}  // namespace lanternix
