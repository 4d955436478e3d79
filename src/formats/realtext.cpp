// RealText: <time begin=... end=...> lines in a <window>.
// (Not built yet: reads nothing, writes nothing.)
#include "script/script.h"

namespace lanternix {

void TScript::LoadRealText(const TStringList&, const std::string&, TDateTime) {}
void TScript::SaveRealText(const std::string&, int32_t) {}
std::string TScript::MakeRealTextLine(int32_t, int32_t, const std::string&) { return {}; }

}  // namespace lanternix
