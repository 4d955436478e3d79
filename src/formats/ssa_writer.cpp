// SubStation Alpha v4 writer.
// (Not built yet: reads nothing, writes nothing.)
#include "script/script.h"

namespace lanternix {

void TScript::SaveSSA(const std::string&, int32_t) {}
std::string TScript::BuildSSAText(int32_t) { return {}; }
std::string TScript::MakeSSAStyleLine(const std::string&, const TSubTextFormatting&) const { return {}; }
std::string TScript::MakeSSAEventLine(const TScriptItem&) const { return {}; }

}  // namespace lanternix
