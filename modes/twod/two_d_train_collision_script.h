#pragma once
// Sits on the locomotive and every car of a 2D train: a station trigger stops
// the train, another train's collider ends the level (explosion at 0.1 s,
// the shared route follower and car classes halted at 0.3 s, fail panel at
// 0.5 s), the tutorial triggers stop the clock until the continue button.
#include "level/level_static.h"
#include "platform/behaviour.h"

namespace rh {

class BezierFollow;

class TwoDTrainCollisionScript final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "TwoDTrainCollisionScript";
  static constexpr float kExplosionDelay = 0.1f;
  static constexpr float kHaltDelay = 0.3f;
  static constexpr float kFailPanelDelay = 0.5f;

  // A train waits at a station trigger and has not been released yet.
  static inline LevelStatic<bool> crossStation{false};
  Ref<rh::BezierFollow> BezierFollow;  // this train's route follower (qualified: the field has its name)
  bool levelfail = false;          // this train already caused the failure

  void onTriggerEnter2D(Collider2D& other) override;
  void ExplosionParticals();
  void TrainBreaksOnLevelFail();
  void missionFail();

  static void bind(auto& b) {
    using T = TwoDTrainCollisionScript;
    b.field("BezierFollow", &T::BezierFollow).field("levelfail", &T::levelfail);
    b.op("ExplosionParticals", &T::ExplosionParticals)
        .op("TrainBreaksOnLevelFail", &T::TrainBreaksOnLevelFail)
        .op("missionFail", &T::missionFail);
  }

 private:
  void trainContact();
};

}  // namespace rh
