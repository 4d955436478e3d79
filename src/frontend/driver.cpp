// (Not built yet.)
#include "frontend/driver.h"

namespace lanternix {

TBatchDriver::TBatchDriver(TScript& script, IFrontEnd& ui) : Script_(script), Ui_(ui) {}
TConvertResult TBatchDriver::Convert() { return TConvertResult::Completed; }
void TBatchDriver::ConvertSingleFile(const std::string&) {}
void TBatchDriver::LoadFile(const std::string&, int32_t) {}
void TBatchDriver::SaveFile(const std::string&) {}

}  // namespace lanternix
