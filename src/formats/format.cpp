/*
 * Sizes output buffers from the items' text lengths, and moves a buffer's finished front to the
 * sink.
 */
#include "formats/format.h"

#include "script/script.h"

namespace lanternix {

size_t OutputEstimate(const TScript& script, size_t perItem) {
  size_t texts = 0;
  for (int32_t k = 0; k < script.Count(); ++k) texts += script.Item(k).Text.size();
  return 2 * texts + perItem * static_cast<size_t>(script.Count()) + 4096;
}

void TOutputParts::HandOver(size_t end) {
  Sink_->Take(std::string_view(Out_).substr(0, end));
  HandedOver_ += end;
  // Erased only after Take, whose view points into Out_; the unfinished tail moves to offset 0.
  Out_.erase(0, end);
}

}  // namespace lanternix
