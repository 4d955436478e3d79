// The general writer and the output timeline: segments cut at every start and end.
// (Not built yet: reads nothing, writes nothing.)
#include "script/script.h"

namespace lanternix {

void TScript::SaveScript(const std::string&, uint8_t, int32_t) {}
void TScript::BuildTimeLine(TStatusSet, int32_t) { TimeLine.assign(1, 0); }
int32_t TScript::OverlapLength(int32_t, int32_t, int32_t, int32_t) { return 0; }
bool TScript::IsValidIndex(int32_t index) const { return index >= 0 && index < Count(); }
int32_t TScript::GetItemTime(int32_t) const { return -1; }
int32_t TScript::GetItemEndTime(int32_t) const { return -1; }
void TScript::GetItem(int32_t, TScriptItem&) const {}
void TScript::WalkSegments(int32_t, uint8_t, const TSegmentVisitor&) const {}

}  // namespace lanternix
