// SAMI: SYNC blocks with classed paragraphs.
// (Not built yet: reads nothing, writes nothing.)
#include "script/script.h"

namespace lanternix {

void TScript::LoadSAMI(const TStringList&, TDateTime) {}
std::string TScript::BuildSAMIText(int32_t) { return {}; }
std::string TScript::BuildSAMIHeader(int32_t, const std::string&) const { return {}; }
std::string TScript::SAMISyncLine(int32_t, int32_t, const std::string&) const { return {}; }
void TScript::SaveSAMIMultiClass(const std::string&, int32_t) {}

}  // namespace lanternix
