#pragma once
// Identifies a bound member function, so code can name an operation by member
// pointer (`invoke(&Lamp::Flip, 1)`: a typo is a compile error) and still reach
// the by-name machinery of the binding table.
#include <array>
#include <cstring>
#include <type_traits>

namespace rh {

struct OpKey {
  std::array<unsigned char, 2 * sizeof(void*)> bytes{};
  bool operator==(const OpKey&) const = default;
};

template <class F>
OpKey opKeyOf(F fn) {
  static_assert(std::is_member_function_pointer_v<F> && sizeof(F) <= sizeof(OpKey::bytes));
  OpKey k;
  std::memcpy(k.bytes.data(), &fn, sizeof(F));
  return k;
}

}  // namespace rh
