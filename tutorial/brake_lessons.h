#pragma once
// Brake lessons of the first levels: a trigger on the track freezes the game
// (time scale 0) and shows a hand pointing at the brake button; the press of
// the level controller's brake button resumes and removes the lesson.
// break_with_time_scale is level 1's lesson (menu lvl_Index at most 1);
// BreakTutorialLevel2 lessons form a chain through nextBrakeCollider, and a
// press before a trigger is reached skips that lesson and arms the next.
// Neither freezes a level played once from the career grid.
#include "platform/behaviour.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace rh {

// The listener on the level's brake button that both lessons share.
class BrakeLessonBase : public Behaviour {
 public:
  virtual void start_afterBreak() = 0;
  void onStart() override;
  void onDestroy() override;

 protected:
  // The brake button of the level controller, or nullptr with an error line.
  Button* brakeButton();
  virtual void onBrakePressed() { start_afterBreak(); }
  bool ownTagIsBreak() const;
  static void showPointer(const Ref<Image>& pointer, bool shown);

 private:
  PerInstance<Ref<Button>> button_;
  PerInstance<int> listener_{-1};
};

class break_with_time_scale final : public BrakeLessonBase {
 public:
  static constexpr const char* kTypeName = "break_with_time_scale";
  Ref<Image> point_image_play;  // the hand that points at the brake button
  bool isBrakeTriggered = false;

  void start_afterBreak() override;
  void onTriggerEnter(Collider& other) override;

  static void bind(auto& b) {
    b.field("point_image_play", &break_with_time_scale::point_image_play)
        .field("isBrakeTriggered", &break_with_time_scale::isBrakeTriggered);
    b.op("start_afterBreak", &break_with_time_scale::start_afterBreak);
  }

 protected:
  void onBrakePressed() override;
};

class BreakTutorialLevel2 final : public BrakeLessonBase {
 public:
  static constexpr const char* kTypeName = "BreakTutorialLevel2";
  Ref<Image> point_image_play;
  Ref<GameObject> nextBrakeCollider;  // the next lesson trigger of the chain

  void start_afterBreak() override;
  void onTriggerEnter(Collider& other) override;

  static void bind(auto& b) {
    b.field("point_image_play", &BreakTutorialLevel2::point_image_play)
        .field("nextBrakeCollider", &BreakTutorialLevel2::nextBrakeCollider);
    b.op("start_afterBreak", &BreakTutorialLevel2::start_afterBreak);
  }
};

}  // namespace rh
