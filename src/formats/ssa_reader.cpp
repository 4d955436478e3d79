// SubStation Alpha v4 reader: styles and events.
// (Not built yet: reads nothing, writes nothing.)
#include "script/script.h"

namespace lanternix {

void TScript::LoadSSA(const TStringList&, const std::string&, TDateTime) {}
void TScript::ReadSSAStyle(const std::string&) {}
void TScript::ReadSSAEvent(const std::string&, TScriptItem&) {}
void TScript::ReadSSAEventTimes(const std::string&, TScriptItem&) {}

}  // namespace lanternix
