#pragma once
// The stunt levels' fall trigger. The first fall is left to the checkpoint
// return (RespawnTrain takes the train back while count is 1); the second
// shows the failure panel, silences the train and vibrates.
#include "level/level_static.h"
#include "platform/behaviour.h"

namespace rh {

class LevelFailed final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "LevelFailed";
  Ref<GameObject> failPanel;
  static inline LevelStatic<int> count{0};  // entries into fall triggers during the level
  Ref<GameObject> trainAudioSources;

  void onStart() override { count = 0; }
  void onTriggerEnter(Collider& other) override;

  static void bind(auto& b) {
    b.field("failPanel", &LevelFailed::failPanel).field("trainAudioSources", &LevelFailed::trainAudioSources);
  }
};

}  // namespace rh
