#pragma once
// A short-lived achievement message: each time it is enabled, its informer
// hides 2.5 s (game time) later.
#include "platform/behaviour.h"

namespace rh {

class AchivementMsg final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "AchivementMsg";
  static constexpr float kShownFor = 2.5f;
  Ref<GameObject> AchivementInformer;

  void onEnable() override { invoke(&AchivementMsg::DelayMsgHide, kShownFor); }
  void DelayMsgHide() {
    if (GameObject* o = AchivementInformer.get()) o->setActive(false);
  }
  static void bind(auto& b) {
    b.field("AchivementInformer", &AchivementMsg::AchivementInformer);
    b.op("DelayMsgHide", &AchivementMsg::DelayMsgHide);
  }
};

}  // namespace rh
