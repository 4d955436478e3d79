/*
 * Allocates the bytes an item's text owns, refusing sizes its 32-bit length cannot hold.
 */
#include "script/item_text.h"

#include <stdexcept>

namespace lanternix {

uint32_t TItemText::CheckedSize(size_t size) {
  if (size > UINT32_MAX) throw std::length_error("an item's text of 4 GiB or more cannot be kept");
  return static_cast<uint32_t>(size);
}

void TItemText::Allocate(size_t size) {
  Release();
  if (size == 0) return;
  const uint32_t checked = CheckedSize(size);
  // Kind_ becomes Owned only after new succeeds, so a throw leaves the text empty.
  Data_ = new char[checked];
  Size_ = checked;
  Kind_ = TKind::Owned;
}

}  // namespace lanternix
