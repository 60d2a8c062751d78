#pragma once
// A member that copies of a component do not carry: run state (links into a
// physics world, a timer, a playing voice) belongs to one instance, so a copy
// of a template starts from T's default value.
#include <utility>

namespace rh {

template <class T>
struct PerInstance {
  T value{};

  PerInstance() = default;
  explicit PerInstance(T initial) : value(std::move(initial)) {}
  PerInstance(const PerInstance&) {}
  PerInstance& operator=(const PerInstance&) { return *this; }

  T* operator->() { return &value; }
  const T* operator->() const { return &value; }
  T& operator*() { return value; }
  const T& operator*() const { return value; }
};

}  // namespace rh
