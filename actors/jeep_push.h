#pragma once
// A jeep pushed toward a target next to the track, and the figure pushing it.
// The collision script switches the jeep on at its "PBuggy2" trigger and off
// when a road car hits the train; the jeep glides toward Target1 until it
// meets a "Traffic" trigger, then stands with its green light on and the
// figure idles.
#include "platform/anim/animator.h"
#include "platform/behaviour.h"

namespace rh {

class JeepPush final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "JeepPush";
  static constexpr int kMoving = 1, kStopped = 2;
  Ref<Transform> Target1;
  float speed = 0;   // units per second toward Target1
  int counter = 0;   // kMoving or kStopped once started
  Ref<Transform> _me;  // turned toward the target; its own transform by default
  Ref<Animator> anim;
  Ref<GameObject> RedLight, GreenLight;

  void onStart() override;
  void onFrame() override;
  void onTriggerEnter(Collider& other) override;

  static void bind(auto& b) {
    using T = JeepPush;
    b.field("Target1", &T::Target1)
        .field("speed", &T::speed, checkNonNegative)
        .field("counter", &T::counter)
        .field("_me", &T::_me)
        .field("anim", &T::anim)
        .field("RedLight", &T::RedLight)
        .field("GreenLight", &T::GreenLight);
  }
};

class JeepPushCharacter final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "JeepPushCharacter";
  Ref<Transform> _me;
  Ref<Animator> anim;
  Ref<JeepPush> JeepPushScript;

  void onStart() override;
  void onFrame() override;

  static void bind(auto& b) {
    using T = JeepPushCharacter;
    b.field("_me", &T::_me).field("anim", &T::anim).field("JeepPushScript", &T::JeepPushScript);
  }
};

}  // namespace rh
