#pragma once
// On a junction trigger of the race mode: the train whose collider enters
// makes its choice for the trigger's junction. The rival draws its branch;
// the player's train follows the race's left/right choice, on entry and on
// every physics step it stays inside.
#include "platform/behaviour.h"
#include "platform/path/junction_control.h"

namespace rh {

class JunctionDecision final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "JunctionDecision";
  Ref<JunctionControl> Active;
  Ref<JunctionControl> Left;
  Ref<JunctionControl> Right;
  bool ActiveGoesToSuccess = true;

  void onTriggerEnter(Collider& other) override;
  void onTriggerStay(Collider& other) override;

  static void bind(auto& b) {
    b.field("Active", &JunctionDecision::Active)
        .field("Left", &JunctionDecision::Left)
        .field("Right", &JunctionDecision::Right)
        .field("ActiveGoesToSuccess", &JunctionDecision::ActiveGoesToSuccess);
  }
};

}  // namespace rh
