// ZeroG reader.
// (Not built yet: reads nothing, writes nothing.)
#include "script/script.h"

namespace lanternix {

void TScript::LoadZeroG(const TStringList&, const std::string&, TDateTime) {}

}  // namespace lanternix
