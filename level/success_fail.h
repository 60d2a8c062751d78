#pragma once
// The race scene's finish line (isSuccess) or crash zone: the first race
// train to touch one is stopped and decides the race through the race
// manager's EndRace.
#include "level/level_static.h"
#include "platform/behaviour.h"
#include "platform/path/train_manager.h"
#include "platform/render/material.h"

namespace rh {

class SuccessFail final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "SuccessFail";
  bool isSuccess = false;  // finish line when true, crash zone when false
  static inline LevelStatic<Ref<TrainManager>> FirstTrain{Ref<TrainManager>()};  // first rival at the finish
  MaterialId Success;
  MaterialId Fail;

  void onCreate() override;
  void onTriggerEnter(Collider& other) override;

  static void bind(auto& b) {
    b.field("isSuccess", &SuccessFail::isSuccess)
        .field("Success", &SuccessFail::Success)
        .field("Fail", &SuccessFail::Fail);
  }
};

}  // namespace rh
