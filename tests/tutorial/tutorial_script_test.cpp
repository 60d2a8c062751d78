/*
 * Checks a picture tutorial gated by the stored UserTrain value. A stored 10 opens a dialogue in
 * place of the door button, and its OK operation plays seven pictures in turn, then hides
 * everything and stores 1. Other values skip straight to the hidden pictures.
 */
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

using TutorialScriptTest = GameTest;

constexpr const char* kHintScene = R"({"objects": [
  {"name": "Pics", "children": [{"name": "P1"}, {"name": "P2"}, {"name": "P3"}, {"name": "P4"}, {"name": "P5"},
                                {"name": "P6"}, {"name": "P7"}, {"name": "Anim"}]},
  {"name": "Door"}, {"name": "Dialogue"},
  {"name": "Tutor", "components": [{"type": "TutorialScript", "fields": {"Obj1": "Pics/P1", "Obj2": "Pics/P2",
    "Obj3": "Pics/P3", "Obj4": "Pics/P4", "Obj5": "Pics/P5", "Obj6": "Pics/P6", "Obj7": "Pics/P7",
    "door_btn": "Door", "BtnDialogue": "Dialogue", "TutAnimatuon": "Pics/Anim"}}]}]})";

TEST_F(TutorialScriptTest, DialogueShowsOnlyForStoredUserTrain10) {
  for (int stored : {0, 1, 10}) {
    const std::string name = "U" + std::to_string(stored);
    addScene(name, kHintScene);
    start(name);
    settings().setInt("UserTrain", stored);
    start(name);
    frames(1);
    EXPECT_EQ(active("Dialogue"), stored == 10) << stored;
    EXPECT_EQ(active("Door"), stored != 10) << stored;
    EXPECT_EQ(active("Pics/P1"), stored == 10) << stored;  // otherwise the pictures are hidden at once
    // A stored 0 becomes 1 and 1 stays as it is, while 10 is kept, since the dialogue has not been
    // answered yet.
    EXPECT_EQ(settings().getInt("UserTrain"), stored == 10 ? 10 : 1) << stored;
  }
}

TEST_F(TutorialScriptTest, EachPictureShowsAloneForOneAndAHalfSecondsThenAllGo) {
  addScene("Seq", kHintScene);
  start("Seq");
  settings().setInt("UserTrain", 10);
  start("Seq");
  frames(1);
  ASSERT_TRUE(exec("call Tutor TutorialScript OkBtn_Click").ok);
  EXPECT_FALSE(active("Dialogue"));
  // Sampled in the middle of each 1.5 s step: picture n alone.
  for (int n = 1; n <= 7; ++n) {
    // The first sample is at 0.75 s, the second at 2.25 s and the seventh at 9.75 s, each 0.75 s
    // away from the nearest change of picture.
    step(n == 1 ? 0.75 : 1.5);
    for (int k = 1; k <= 7; ++k)
      EXPECT_EQ(active("Pics/P" + std::to_string(k)), k == n) << "step " << n << " picture " << k;
  }
  // The value is still 10 while the last picture shows, so a scene started again at this point
  // would open the dialogue once more.
  EXPECT_EQ(settings().getInt("UserTrain"), 10);
  // Seven steps of 1.5 s end at 10.5 s. From 9.75 s, 0.7 s more stops just before that end and the
  // next 0.1 s passes it.
  step(0.7);  // 10.45 s after the press
  EXPECT_TRUE(active("Pics/P7"));
  step(0.1);  // 10.55 s
  for (int k = 1; k <= 7; ++k) EXPECT_FALSE(active("Pics/P" + std::to_string(k))) << k;
  EXPECT_FALSE(active("Pics/Anim"));
  EXPECT_FALSE(active("Door"));
  EXPECT_EQ(settings().getInt("UserTrain"), 1);
}

}  // namespace
}  // namespace rh::test
