/*
 * Runs a train at a steady speed through brake lessons and checks when the game freezes, when the
 * pointing hand shows and what a press of the brake does to the lesson. The scene builders splice
 * lesson objects into one JSON scene, the menu's static state is set before the load, and the
 * tests then step time, click the brake and read the time scale and which objects are active.
 * Distances become times through the speed: at 10 units/s a trigger at 50 units is reached after
 * about 5 s and one at 100 after about 10 s.
 */
#include <string>

#include "menu/menu_script.h"
#include "platform/path/spline_controller.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

// A train running at 10 units/s along a straight track toward lesson
// triggers tagged "break" (at 50 and 100 units), the level controller with
// its brake button, and the hand that points at it.
std::string lessonScene(const std::string& lessons) {
  // The lessons text is spliced in as the last elements of the objects array. The comma in front
  // of it is already written here, so it must hold at least one complete object; an empty text
  // would leave a trailing comma, which JSON does not allow.
  return R"({"objects": [
  {"name": "Track", "components": [{"type": "Spline", "fields": {"points": [[0, 0, 0], [2000, 0, 0]]}}]},
  {"name": "Train", "tag": "Player", "components": [
    {"type": "SplineController", "fields": {"Spline": "Track", "Speed": 10}},
    {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}}],
   "children": [{"name": "Model", "children": [
     {"name": "Collider", "components": [{"type": "BoxCollider", "fields": {"size": [2, 3, 2], "layer": "Train"}}]}]}]},
  {"name": "GameMaster", "components": [{"type": "GameMaster", "fields": {"PassangerTrain_BrakeBtn": "Canvas/BrakeBtn"}}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "BrakeBtn", "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "Pointer", "active": false, "components": [{"type": "Image", "fields": {"raycastTarget": false}}]}]},
  )" + lessons + "]}";
}

// Builds one trigger placed by its distance along Track, not by coordinates. The behaviour must be
// a complete component object, because it is appended after the collider and its comma.
std::string lessonAt(const std::string& name, double distance, const std::string& behaviour, bool active = true,
                     const std::string& tag = "break") {
  return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "active": )" + (active ? "true" : "false") +
         R"(, "placeAlong": {"spline": "Track", "distance": )" + std::to_string(distance) +
         R"(}, "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [6, 6, 4], "layer": "Trigger"}}, )" +
         behaviour + "]}";
}

class BrakeLessonTest : public GameTest {
 protected:
  float timeScale() { return engine().clock().timeScale(); }
  // The lambda copies both arguments, so it does not depend on this call's parameters still being
  // alive when it runs. Call this before load, or the scene starts with whatever the statics held
  // before.
  void menuState(int lvlIndex, bool playedOnce) {
    beforeLoad([lvlIndex, playedOnce] {
      MenuScript::lvl_Index = lvlIndex;
      MenuScript::goBacktoCareerLevelSelection = playedOnce;
    });
  }
};

constexpr const char* kLevel1Lesson = R"({"type": "break_with_time_scale", "fields": {"point_image_play": "Canvas/Pointer"}})";

TEST_F(BrakeLessonTest, Level1LessonFreezesOnlyForTheFirstLevelOfTheCareerPath) {
  const struct {
    int lvlIndex;
    bool playedOnce;
    const char* tag;
    bool freezes;  // and the brake then resumes and removes the lesson
  } cases[] = {{1, false, "break", true}, {0, false, "break", true}, {2, false, "break", false},
               {3, false, "break", false}, {1, true, "break", false}, {1, false, "Untagged", false}};
  for (const auto& c : cases) {
    const std::string label = "lvl_Index " + std::to_string(c.lvlIndex) + (c.playedOnce ? " played once " : " ") + c.tag;
    menuState(c.lvlIndex, c.playedOnce);  // the last one set wins
    // c is a reference into the table, so &c - cases is its index; the names L0 to L5 keep the six
    // loads apart.
    load(lessonScene(lessonAt("Lesson", 50, kLevel1Lesson, true, c.tag)), "L" + std::to_string(&c - cases));
    step(6);  // the train is past 50 units after 5 s
    EXPECT_EQ(timeScale(), c.freezes ? 0.f : 1.f) << label;
    EXPECT_EQ(active("Canvas/Pointer"), c.freezes) << label;
    const double frozenAt = component<SplineController>("Train").Distance;
    // Another second must not move a frozen train, and the comparison can be exact because no game
    // time passes at time scale 0. A train that was not frozen goes on by about 10 units, so it is
    // not compared.
    step(1);
    if (c.freezes) EXPECT_EQ(component<SplineController>("Train").Distance, frozenAt) << label;
    click("Canvas/BrakeBtn");
    frames(1);
    EXPECT_EQ(timeScale(), 1.f) << label;
    EXPECT_FALSE(active("Canvas/Pointer")) << label;
    // A lesson that never froze stays in place: the brake leaves it alone.
    EXPECT_EQ(active("Lesson"), !c.freezes) << label;
  }
}

// The press comes at about 10 units, before the trigger at 50, and must not use the lesson up: at
// 6 s the train is past the trigger and still freezes. The level 2 chain below treats an early
// press the other way and skips the lesson.
TEST_F(BrakeLessonTest, Level1BrakeBeforeTheTriggerLeavesTheLessonInPlace) {
  menuState(1, false);
  load(lessonScene(lessonAt("Lesson", 50, kLevel1Lesson)));
  step(1);
  click("Canvas/BrakeBtn");
  frames(1);
  EXPECT_TRUE(active("Lesson"));
  step(5);
  EXPECT_EQ(timeScale(), 0.f);
  EXPECT_TRUE(active("Canvas/Pointer"));
}

TEST_F(BrakeLessonTest, BrakeInLevel2PressesThroughOneLessonOfTheChainAtATime) {
  menuState(2, false);
  const std::string first = R"({"type": "BreakTutorialLevel2", "fields": {"point_image_play": "Canvas/Pointer",
    "nextBrakeCollider": "Lesson2"}})";
  const std::string second = R"({"type": "BreakTutorialLevel2", "fields": {"point_image_play": "Canvas/Pointer"}})";
  // Lesson2 is loaded inactive, so it can catch the train only if the press on Lesson1 arms it
  // through nextBrakeCollider. It names no next collider itself, which ends the chain.
  load(lessonScene(lessonAt("Lesson1", 50, first) + ", " + lessonAt("Lesson2", 100, second, false)));
  step(1);
  click("Canvas/BrakeBtn");  // before the first trigger: it is skipped, the next is armed
  frames(1);
  EXPECT_FALSE(active("Lesson1"));
  EXPECT_TRUE(active("Lesson2"));
  step(5);  // past the first trigger: nothing happens there
  EXPECT_EQ(timeScale(), 1.f);
  EXPECT_FALSE(active("Canvas/Pointer"));
  step(5);  // past 100 units
  EXPECT_EQ(timeScale(), 0.f);
  EXPECT_TRUE(active("Canvas/Pointer"));
  EXPECT_TRUE(logged("break"));
  click("Canvas/BrakeBtn");
  frames(1);
  EXPECT_EQ(timeScale(), 1.f);
  EXPECT_FALSE(active("Canvas/Pointer"));
  EXPECT_FALSE(active("Lesson2"));
}

// With the play-once flag set, the two effects of the trigger come apart: the hand appears, but
// the time scale stays 1.
TEST_F(BrakeLessonTest, ChainLessonInAPlayOnceGameShowsThePointerWithoutFreezing) {
  menuState(2, true);
  load(lessonScene(lessonAt("Lesson1", 50, R"({"type": "BreakTutorialLevel2", "fields": {"point_image_play": "Canvas/Pointer"}})")));
  step(6);
  EXPECT_EQ(timeScale(), 1.f);
  EXPECT_TRUE(active("Canvas/Pointer"));
  click("Canvas/BrakeBtn");
  frames(1);
  EXPECT_TRUE(active("Canvas/Pointer"));  // the resume step does nothing in a play-once game
  EXPECT_TRUE(active("Lesson1"));
}

TEST_F(BrakeLessonTest, LessonWithoutTheLevelsBrakeButtonSaysSo) {
  std::string scene = lessonScene(lessonAt("Lesson", 50, kLevel1Lesson));
  // The search is by exact text, so it must follow the spelling and spacing used in lessonScene;
  // if nothing matches, find gives npos and replace throws std::out_of_range. The new null is
  // unquoted, which leaves the field without a target instead of giving it a path.
  scene.replace(scene.find(R"("PassangerTrain_BrakeBtn": "Canvas/BrakeBtn")"),
                std::string(R"("PassangerTrain_BrakeBtn": "Canvas/BrakeBtn")").size(), R"("PassangerTrain_BrakeBtn": null)");
  load(scene);
  frames(2);
  EXPECT_TRUE(logged("Lesson: break_with_time_scale: the level controller has no PassangerTrain_BrakeBtn"));
}

}  // namespace
}  // namespace rh::test
