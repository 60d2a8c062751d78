#pragma once
// A timed sequence of seven hint pictures: after OkBtn_Click each picture
// shows alone for 1.5 s, then all are hidden and "UserTrain" is stored as 1.
// The dialogue that offers the sequence shows only for a stored "UserTrain"
// of 10.
#include <array>

#include "platform/behaviour.h"

namespace rh {

class TutorialScript final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "TutorialScript";
  static constexpr float kStepDelay = 1.5f;  // s each picture shows
  Ref<GameObject> Obj1, Obj2, Obj3, Obj4, Obj5, Obj6, Obj7;  // the hint pictures in order
  Ref<GameObject> door_btn;
  Ref<GameObject> BtnDialogue;   // the dialogue that starts the sequence
  Ref<GameObject> TutAnimatuon;  // an animated hint
  Ref<GameObject> RaceBtnPanel;  // not used

  void onStart() override;
  void OkBtn_Click();
  void obj_True2() { showOnly(2, &TutorialScript::obj_True3); }
  void obj_True3() { showOnly(3, &TutorialScript::obj_True4); }
  void obj_True4() { showOnly(4, &TutorialScript::obj_True5); }
  void obj_True5() { showOnly(5, &TutorialScript::obj_True6); }
  void obj_True6() { showOnly(6, &TutorialScript::obj_True7); }
  void obj_True7() { showOnly(7, &TutorialScript::FalseTutorial); }
  void FalseTutorial();

  static void bind(auto& b) {
    using T = TutorialScript;
    b.field("Obj1", &T::Obj1).field("Obj2", &T::Obj2).field("Obj3", &T::Obj3).field("Obj4", &T::Obj4);
    b.field("Obj5", &T::Obj5).field("Obj6", &T::Obj6).field("Obj7", &T::Obj7);
    b.field("door_btn", &T::door_btn).field("BtnDialogue", &T::BtnDialogue);
    b.field("TutAnimatuon", &T::TutAnimatuon).field("RaceBtnPanel", &T::RaceBtnPanel);
    b.op("OkBtn_Click", &T::OkBtn_Click).op("obj_True2", &T::obj_True2).op("obj_True3", &T::obj_True3);
    b.op("obj_True4", &T::obj_True4).op("obj_True5", &T::obj_True5).op("obj_True6", &T::obj_True6);
    b.op("obj_True7", &T::obj_True7).op("FalseTutorial", &T::FalseTutorial);
  }

 private:
  std::array<GameObject*, 7> pictures() const;
  // Shows picture n (1 to 7) alone and schedules the step after it.
  void showOnly(int n, void (TutorialScript::*next)());
};

}  // namespace rh
