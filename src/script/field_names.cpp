// Item field names: the keys of the native format, and access by name.
// (Not built yet: reads nothing, writes nothing.)
#include "script/script.h"

namespace lanternix {

void TScript::InitFieldNames() {}
std::string TScript::FieldName(uint8_t) const { return {}; }
uint8_t TScript::FieldIndexOf(const std::string&) const { return kFieldNone; }
std::string TScript::FieldText(uint8_t, const TScriptItem&) const { return {}; }
bool TScript::SetFieldText(uint8_t, const std::string&, TScriptItem&) { return true; }

}  // namespace lanternix
