#pragma once
// A stunt level's coin: it turns, rushes toward the vehicle train once within
// 8 units (a fixed step a frame) and pays one coin on contact or within 1 unit.
#include "platform/audio/audio_source.h"
#include "platform/behaviour.h"

namespace rh {

class CoinCollectionScript final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "CoinCollectionScript";
  Ref<GameObject> players;  // the vehicle train
  Ref<AudioSource> CoinCollectSound;
  float coinsCollectDistance = 30;  // not used
  float coinCollectSpeed = 1;       // units a frame, not scaled by time
  float coinRotateSpeed = 5;        // degrees a frame about z
  float distance = 0;               // last distance to the train
  bool collect = true;              // the coin can still be taken

  void onStart() override { collect = true; }
  void onFrame() override;
  void onTriggerEnter(Collider& other) override;

  static void bind(auto& b) {
    using T = CoinCollectionScript;
    b.field("players", &T::players)
        .field("CoinCollectSound", &T::CoinCollectSound)
        .field("coinsCollectDistance", &T::coinsCollectDistance)
        .field("coinCollectSpeed", &T::coinCollectSpeed)
        .field("coinRotateSpeed", &T::coinRotateSpeed)
        .field("distance", &T::distance)
        .field("collect", &T::collect);
  }

 private:
  void take();
};

}  // namespace rh
