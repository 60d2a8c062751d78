#pragma once
// The garage camera: looks at the selected train model from a set heading,
// swinging to 40 degrees when the player steps right through the eight models
// and to -30 when stepping left (the ends face the other way). Updated each
// physics step; the garage's arrows call next_train / pre_Train.
#include <vector>

#include "platform/behaviour.h"

namespace rh {

class SmoothFollow_trainSelection_new final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "SmoothFollow_trainSelection_new";
  static constexpr int kLastTrain = 7;
  float distance = 10;
  float height = 5;
  float camera_rotaion = 36;  // degrees: the heading the camera settles to
  float heightDamping = 2;
  float rotationDamping = 3;
  std::vector<Ref<Transform>> target;  // one per train model
  int train_no = 0;                    // index into target

  void next_train();
  void pre_Train();
  void onEnable() override;
  void onPhysicsStep() override;

  static void bind(auto& b) {
    using T = SmoothFollow_trainSelection_new;
    b.field("distance", &T::distance, checkFinite)
        .field("height", &T::height, checkFinite)
        .field("camera_rotaion", &T::camera_rotaion, checkFinite)
        .field("heightDamping", &T::heightDamping, checkFinite)
        .field("rotationDamping", &T::rotationDamping, checkFinite)
        .field("target", &T::target)
        .field("train_no", &T::train_no);
    b.op("next_train", &T::next_train).op("pre_Train", &T::pre_Train);
  }
};

}  // namespace rh
