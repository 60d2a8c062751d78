#pragma once
// Generation-checked handles. A handle to a destroyed object reads as empty
// instead of dangling, so references kept in fields, statics and delayed calls
// are safe to test with "if it exists".
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace rh {

struct HandleId {
  uint32_t index = 0;  // 0 = never set
  uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  friend bool operator==(const HandleId&, const HandleId&) = default;
};

struct HandleIdHash {
  size_t operator()(const HandleId& h) const { return (uint64_t(h.generation) << 32 | h.index) * 0x9E3779B97F4A7C15ull >> 16; }
};

// Old → new handles of a copied hierarchy, so references inside a copy point
// into the copy.
using RefMap = std::unordered_map<HandleId, HandleId, HandleIdHash>;

// One process-wide table; everything runs on the main thread.
class HandleTable {
 public:
  static HandleTable& instance();
  HandleId add(void* ptr);
  void remove(HandleId id);
  void* get(HandleId id) const {
    if (id.index == 0 || id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.generation == id.generation ? s.ptr : nullptr;
  }

 private:
  HandleTable() { slots_.push_back({}); }
  struct Slot {
    void* ptr = nullptr;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

}  // namespace rh
