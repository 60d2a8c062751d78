#pragma once
// The career race rival's signal: passing a "TrackBusy" trigger sets the
// rival running and turns its signal from red to green.
#include "platform/behaviour.h"

namespace rh {

class AiTrainCollision final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "AiTrainCollision";
  Ref<GameObject> RedLight;    // the signal's red lamp; may be empty
  Ref<GameObject> GreenLight;  // its green lamp; may be empty

  void onTriggerEnter(Collider& other) override;
  static void bind(auto& b) {
    b.field("RedLight", &AiTrainCollision::RedLight).field("GreenLight", &AiTrainCollision::GreenLight);
  }
};

}  // namespace rh
