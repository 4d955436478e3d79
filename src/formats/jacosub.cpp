// JacoSub reader.
// (Not built yet: reads nothing, writes nothing.)
#include "script/script.h"

namespace lanternix {

void TScript::LoadJacoSub(const TStringList&, const std::string&, TDateTime) {}
void TScript::ParseJacoSubLine(const std::string&, TScriptItem&) {}

}  // namespace lanternix
