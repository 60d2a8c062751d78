#pragma once
// On a wreck copy: the first frame it is shown, its body gets one push
// (TrainAfterCollision forward, TrainAfterCollision2 mostly up). One
// template; the two differ only in their name and force.
#include "platform/behaviour.h"
#include "platform/physics/rigidbody.h"

namespace rh {

template <class Kind>
class WreckPush final : public Behaviour {
 public:
  static constexpr const char* kTypeName = Kind::kName;
  bool GoBool = true;  // the push is still to come

  void onFrame() override {
    if (!GoBool || !gameObject().activeInHierarchy()) return;
    if (Rigidbody* body = getComponent<Rigidbody>()) body->addForce(Kind::kForce);
    GoBool = false;
  }
  static void bind(auto& b) { b.field("GoBool", &WreckPush::GoBool); }
};

struct ForwardWreckPush {
  static constexpr const char* kName = "TrainAfterCollision";
  static constexpr Vec3 kForce{0, 0, 100};
};
struct UpWreckPush {
  static constexpr const char* kName = "TrainAfterCollision2";
  static constexpr Vec3 kForce{0, 10, 2};
};
using TrainAfterCollision = WreckPush<ForwardWreckPush>;
using TrainAfterCollision2 = WreckPush<UpWreckPush>;

}  // namespace rh
