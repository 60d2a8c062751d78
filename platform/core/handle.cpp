/*
 * Hands out index-and-generation handles from one shared table and reuses the slots of removed
 * entries.
 */
#include "platform/core/handle.h"

namespace rh {

HandleTable& HandleTable::instance() {
  static HandleTable table;
  return table;
}

HandleId HandleTable::add(void* ptr) {
  uint32_t index = 0;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = uint32_t(slots_.size());
    slots_.push_back({});
  }
  slots_[index].ptr = ptr;
  return {index, slots_[index].generation};
}

void HandleTable::remove(HandleId id) {
  if (get(id) == nullptr) return;
  Slot& s = slots_[id.index];
  s.ptr = nullptr;
  // The new generation makes old handles to this slot read as empty; a wrap skips 0, the default
  // HandleId's generation.
  if (++s.generation == 0) s.generation = 1;
  free_.push_back(id.index);
}

}  // namespace rh
