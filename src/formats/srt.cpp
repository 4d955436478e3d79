// SubRip: numbered entries, a "start --> end" line, text lines, a blank line.
// (Not built yet: reads nothing, writes nothing.)
#include "script/script.h"

namespace lanternix {

void TScript::LoadSRT(const TStringList&, const std::string&, TDateTime) {}
void TScript::ReadSRTLineTags(TScriptItem&, const std::string&) {}
std::string TScript::MakeSRTEntry(int32_t, int32_t, int32_t, const std::string&) { return {}; }
std::string TScript::MakeSRTBody(int32_t, int32_t, const std::string&) { return {}; }

}  // namespace lanternix
