#pragma once
// The main menu's run-wide statics that other folders read before the menu
// behaviour itself exists: the level number reported to analytics, the 2D
// mode's chosen level and the live menu. The menu behaviour takes these over
// as its own statics (they start at their defaults in every run).
#include "platform/behaviour.h"

namespace rh {

struct MenuStatics {
  static inline RunStatic<int> newLevelNo{0};                 // career level number reported to analytics
  static inline RunStatic<int> TrainManagerSelectedLevel{0};  // 2D mode level, from 0
  // The live menu behaviour; it implements LevelUnlocker (services/service_seams.h).
  static inline RunStatic<Ref<Component>> _instance{Ref<Component>()};
};

}  // namespace rh
