#pragma once
// The menu's display train: it drives straight to Target1 at `speed` and turns
// to face TruckLook, upright while driving; TrainScriptFalseMenu stops it
// being driven 7.5 s after the screen first shows it.
#include "platform/behaviour.h"

namespace rh {

class TrainMoveMenu final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "TrainMoveMenu";
  static constexpr float kTurnRate = 9;  // slerp factor per second toward TruckLook
  Ref<Transform> Target1;  // where the train stops
  float speed = 0;         // units per second
  int counter = 0;         // 1 driving, 2 arrived
  Ref<Transform> _me;      // turned; empty: the train itself
  Ref<Transform> TruckLook;

  void onStart() override;
  void onFrame() override;

  static void bind(auto& b) {
    using T = TrainMoveMenu;
    b.field("Target1", &T::Target1)
        .field("speed", &T::speed, checkNonNegative)
        .field("counter", &T::counter)
        .field("_me", &T::_me)
        .field("TruckLook", &T::TruckLook);
  }

 private:
  void turnToLook(Transform& turned);
};

class TrainScriptFalseMenu final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "TrainScriptFalseMenu";
  static constexpr float kStopDelay = 7.5f;  // s after the first frame shown
  Ref<TrainMoveMenu> TrainMoveMenuScript;

  void onFrame() override;
  void UIDisable();

  static void bind(auto& b) {
    b.field("TrainMoveMenuScript", &TrainScriptFalseMenu::TrainMoveMenuScript);
    b.op("UIDisable", &TrainScriptFalseMenu::UIDisable);
  }
};

}  // namespace rh
