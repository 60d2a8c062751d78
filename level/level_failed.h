#pragma once
// The stunt levels' fall trigger. So far only its fields and the per-level
// count of entries that the vehicle train's checkpoint return reads
// (RespawnTrain returns the train while it is 1); the fall reaction itself is
// still to come.
#include "level/level_static.h"
#include "platform/behaviour.h"

namespace rh {

class LevelFailed final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "LevelFailed";
  Ref<GameObject> failPanel;
  static inline LevelStatic<int> count{0};  // entries into fall triggers during the level
  Ref<GameObject> trainAudioSources;

  static void bind(auto& b) {
    b.field("failPanel", &LevelFailed::failPanel).field("trainAudioSources", &LevelFailed::trainAudioSources);
  }
};

}  // namespace rh
