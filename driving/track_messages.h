#pragma once
// Small companions of the track triggers: the visible stop marker, the
// message that hides itself 3 s after it was shown, and the trigger that
// shows a message by its own tag for 2 s.
#include "platform/behaviour.h"
#include "platform/render/renderers.h"

namespace rh {

// On a visible stop marker: the player's train entering switches its mesh off.
class TrainStopPoint final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "TrainStopPoint";
  void onTriggerEnter(Collider& other) override;
};

// On a message object: while shown it schedules its own hiding 3 s later,
// once more every frame, so the first of those hides it 3 s after it appeared.
class SpeedLimitUIfALSE final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "SpeedLimitUIfALSE";
  void onFrame() override { invoke(&SpeedLimitUIfALSE::UIDisable, 3); }
  void UIDisable() { gameObject().setActive(false); }
  static void bind(auto& b) { b.op("UIDisable", &SpeedLimitUIfALSE::UIDisable); }
};

// On a trigger: anything entering shows the message its own tag names
// ("ReduceSpeed", "TrackBusy", "SpeedLimit"); all three are hidden 2 s later.
class MsgPanels final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "MsgPanels";
  Ref<GameObject> ReduceSpeed;
  Ref<GameObject> trackBusy;
  Ref<GameObject> speedLimit;

  void onTriggerEnter(Collider& other) override;
  void ReduceSpeedMsg_Disable();

  static void bind(auto& b) {
    b.field("ReduceSpeed", &MsgPanels::ReduceSpeed)
        .field("trackBusy", &MsgPanels::trackBusy)
        .field("speedLimit", &MsgPanels::speedLimit);
    b.op("ReduceSpeedMsg_Disable", &MsgPanels::ReduceSpeedMsg_Disable);
  }
};

}  // namespace rh
