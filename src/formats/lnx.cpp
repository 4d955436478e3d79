// Lanternix native script: one block of key lines per item.
// (Not built yet: reads nothing, writes nothing.)
#include "script/script.h"

namespace lanternix {

void TScript::SaveLNX(const std::string&, int32_t) {}
void TScript::WriteLNXBlock(TStatusSet, uint32_t, TStringList&, const TScriptItem&) const {}
bool TScript::FieldIsSet(uint8_t, const TScriptItem&) const { return true; }
void TScript::LoadLNX(const TStringList&) {}
bool TScript::ReadLNXBlockHead(const std::string&, TScriptItem&) const { return false; }

}  // namespace lanternix
