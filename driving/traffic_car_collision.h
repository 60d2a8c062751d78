#pragma once
// On a road vehicle: touching the player's train stops the traffic and,
// 0.2 s later, stages the wreck (the car thrown up, sparks, the crash sound,
// the train's wreck copy in place of the train); 6.5 s after that the
// program-wide MissionFailedBool fails the level.
#include <vector>

#include "actors/ai_car_script.h"
#include "level/level_static.h"
#include "platform/audio/audio_source.h"
#include "platform/behaviour.h"

namespace rh {

class TrafficCarCollision final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "TrafficCarCollision";
  Ref<GameObject> pauseBtn;
  std::vector<Ref<AICarScript>> AICarScriptArray;
  Ref<GameObject> Metal_effectTemplate;
  Ref<GameObject> MetalEffectPos;
  ClipId MetalSound;
  Ref<GameObject> DupPlayerTrain;  // the player train's wreck copy
  Ref<GameObject> TrainManager;    // the running player train
  // A road vehicle has wrecked the train (starts false in every level).
  static inline LevelStatic<bool> MissionFailedBool{false};
  bool CarCollideBool = false;  // not used
  Ref<GameObject> Radio;

  void onStart() override { MissionFailedBool = false; }
  void onTriggerEnter(Collider& other) override;
  void onCollisionEnter(const Collision& c) override;

  void DelayTrafficAccident();
  void LevelFailDelay() { MissionFailedBool = true; }

  static void bind(auto& b) {
    using T = TrafficCarCollision;
    b.field("pauseBtn", &T::pauseBtn)
        .field("AICarScriptArray", &T::AICarScriptArray)
        .field("Metal_effectTemplate", &T::Metal_effectTemplate)
        .field("MetalEffectPos", &T::MetalEffectPos)
        .field("MetalSound", &T::MetalSound)
        .field("DupPlayerTrain", &T::DupPlayerTrain)
        .field("TrainManager", &T::TrainManager)
        .field("CarCollideBool", &T::CarCollideBool)
        .field("Radio", &T::Radio);
    b.op("DelayTrafficAccident", &T::DelayTrafficAccident).op("LevelFailDelay", &T::LevelFailDelay);
  }

 private:
  void hitPlayer();
};

}  // namespace rh
