#pragma once
// The main menu's run-wide statics, defined once: MenuScript derives from
// this, so level code reads them as MenuScript::lvl_Index while the service
// hooks, which must not pull in the menu behaviour, read MenuStatics::_instance.
// They start at their defaults in every run.
#include "platform/behaviour.h"

namespace rh {

struct MenuStatics {
  static inline RunStatic<int> newLevelNo{0};                 // career level number reported to analytics
  static inline RunStatic<int> TrainManagerSelectedLevel{0};  // 2D mode level, from 0
  static inline RunStatic<int> lvl_Index{0};                  // career level number of the loaded level, from 1
  static inline RunStatic<bool> goBacktoCareerLevelSelection{false};  // after this level, back to the career grid
  static inline RunStatic<int> CurrentLevel{0};                 // level number picked with ButtonInput
  static inline RunStatic<int> selectedLevelNum{0};             // level last chosen (menu start: CurrentUnlockLevel + 1)
  static inline RunStatic<bool> playLevelOneTimeCheck{false};   // the coming level is played once after a video: no unlocks
  static inline RunStatic<bool> isOpenLevelScreen{false};       // open the career grid when the menu is next created
  static inline RunStatic<bool> active_any_panel{false};        // a screen other than the main menu has been opened
  static inline RunStatic<int> stuntModeSelectedLevel{0};       // stunt level chosen in the menu
  // The live menu behaviour; it implements LevelUnlocker (services/service_seams.h).
  static inline RunStatic<Ref<Component>> _instance{Ref<Component>()};
};

}  // namespace rh
