#pragma once
// Statics that belong to one level (a road car's failure flag, the fall
// counter, the rival's state, the camera view): each starts at its initial
// value in every scene that is loaded, and in every application run, so a
// level never inherits a value from the one before. A value belongs to the
// scene load in which it was last reset; the first access after a load
// resets it, so no level code has to remember to.
//   static inline LevelStatic<bool> MissionFailedBool{false};
// Same use as RunStatic. A static that must survive a scene load (the menu's
// level choice) is a RunStatic instead.
#include <cstdint>
#include <utility>

#include "platform/behaviour.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scheduler.h"

namespace rh {

template <class T>
class LevelStatic {
 public:
  explicit LevelStatic(T initial) : value_(initial), initial_(std::move(initial)) {
    RunReset::add([this] {
      value_ = initial_;
      serial_ = 0;
    });
  }
  LevelStatic(const LevelStatic&) = delete;
  LevelStatic& operator=(const T& v) {
    fresh();
    value_ = v;
    return *this;
  }
  operator T&() { return get(); }
  operator const T&() const { return get(); }
  T& get() {
    fresh();
    return value_;
  }
  const T& get() const {
    fresh();
    return value_;
  }
  T* operator->() { return &get(); }

 private:
  // Scene loads are counted by the scene manager; outside a run nothing is reset.
  void fresh() const {
    if (!Engine::hasCurrent()) return;
    const uint32_t serial = Engine::current().scenes().loadCount();
    if (serial == serial_) return;
    value_ = initial_;
    serial_ = serial;
  }
  mutable T value_;
  T initial_;
  mutable uint32_t serial_ = 0;  // the scene load the value belongs to; 0 none yet
};

}  // namespace rh
