#pragma once
// Arrow pairs beside the garage that follow the stored train when they appear:
// "next" is offered below the pair's last train, "previous" above train 0.
// trainselectionarrows ends at train 7; TrainSeelectionIndicator at train 3
// and reports the train it read.
#include <string>

#include "menu/tractor_container.h"
#include "platform/behaviour.h"
#include "platform/ui/selectable.h"

namespace rh {

template <int LastTrain>
class TrainArrowPair final : public Behaviour {
  static_assert(LastTrain == 7 || LastTrain == 3);

 public:
  static constexpr const char* kTypeName = LastTrain == 7 ? "trainselectionarrows" : "TrainSeelectionIndicator";
  static constexpr bool kReports = LastTrain == 3;  // the indicator's "Train No------" line
  Ref<Button> next;
  Ref<Button> previous;

  void onEnable() override {
    const int s = Keys::storedTruckSelected();
    if constexpr (kReports) engine().log().error("Train No------" + std::to_string(s));
    if (Button* b = next.get()) b->setInteractable(s < LastTrain);
    if (Button* b = previous.get()) b->setInteractable(s > 0);
  }

  static void bind(auto& b) { b.field("next", &TrainArrowPair::next).field("previous", &TrainArrowPair::previous); }
};

using trainselectionarrows = TrainArrowPair<7>;
using TrainSeelectionIndicator = TrainArrowPair<3>;

}  // namespace rh
