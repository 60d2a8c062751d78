#pragma once
// The names framework messages use for a class: its full name as the game
// writes it ("Pavo.CoroutineHandler", "Pv_Logger.LogSettings", "MenuManager"),
// stated once as `kFullName`, and the short name after the last dot, which is
// the name scene files and automation use (`kTypeName`). Never a compiler's
// type name.
#include <concepts>

namespace rh {

// The part of `full` after its last dot: "Pavo.CoroutineHandler" -> "CoroutineHandler".
constexpr const char* shortTypeName(const char* full) {
  const char* s = full;
  for (const char* p = full; *p; ++p)
    if (*p == '.') s = p + 1;
  return s;
}

template <class T>
concept HasFullName = requires { { T::kFullName } -> std::convertible_to<const char*>; };
template <class T>
concept HasTypeName = requires { { T::kTypeName } -> std::convertible_to<const char*>; };

// kFullName when the class states one, else its registered kTypeName.
template <class T>
  requires HasFullName<T> || HasTypeName<T>
constexpr const char* fullTypeName() {
  if constexpr (HasFullName<T>) return T::kFullName;
  else return T::kTypeName;
}

}  // namespace rh
