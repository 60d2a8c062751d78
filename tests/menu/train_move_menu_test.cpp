// The menu's display train: it drives into view, stops on its mark, and is no
// longer driven 7.5 s after the screen first shows it.
#include <cmath>
#include <string>

#include "menu/train_move_menu.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace display_train_tests {

// The look point sits above and beside the stop, so facing it needs pitch.
constexpr const char* kDisplayScene = R"({"objects": [
  {"name": "Stop", "transform": {"localPosition": [0, 0, 10]}},
  {"name": "Look", "transform": {"localPosition": [20, 12, 10]}},
  {"name": "Train", "components": [{"type": "TrainMoveMenu", "fields": {"Target1": "Stop", "speed": 5, "TruckLook": "Look"}}]}
]})";

using DisplayTrainTest = GameTest;

float pitchOf(const Transform& t) {
  const float x = t.eulerAngles().x;
  return x > 180 ? x - 360 : x;
}
float rollOf(const Transform& t) {
  const float z = t.eulerAngles().z;
  return z > 180 ? z - 360 : z;
}

TEST_F(DisplayTrainTest, DrivesUprightToItsMarkThenFacesTheLookPoint) {
  load(kDisplayScene);
  auto& move = component<TrainMoveMenu>("Train");
  const Transform& train = find("Train")->transform();
  step(1);
  EXPECT_EQ(move.counter, 1);
  EXPECT_NEAR(train.position().z, 5, 0.1f) << "5 units a second";
  EXPECT_NEAR(pitchOf(train), 0, 1e-3f);
  EXPECT_NEAR(rollOf(train), 0, 1e-3f);
  EXPECT_GT(train.eulerAngles().y, 10) << "turning toward the look point while driving";
  step(1.2);
  EXPECT_EQ(move.counter, 2);
  const Vec3 stopped = train.position();
  EXPECT_LT(glm::length(stopped - Vec3(0, 0, 10)), 1e-5f) << "on the mark";
  EXPECT_LE(stopped.z, 10) << "never past it";
  step(2);
  EXPECT_EQ(train.position(), stopped);
  EXPECT_GT(std::abs(pitchOf(train)), 20) << "once arrived it tilts to face the look point";
  EXPECT_GT(glm::dot(train.forward(), glm::normalize(Vec3(20, 12, 0))), 0.999f);
}

TEST_F(DisplayTrainTest, TurnsAnotherObjectWhenToldTo) {
  load(R"({"objects": [
    {"name": "Stop", "transform": {"localPosition": [0, 0, 10]}},
    {"name": "Look", "transform": {"localPosition": [-10, 0, 0]}},
    {"name": "Train", "components": [{"type": "TrainMoveMenu",
       "fields": {"Target1": "Stop", "speed": 100, "TruckLook": "Look", "_me": "Train/Model"}}],
     "children": [{"name": "Model"}]}]})");
  step(1);
  EXPECT_EQ(find("Train")->transform().position(), Vec3(0, 0, 10));
  EXPECT_NEAR(find("Train")->transform().eulerAngles().y, 0, 1e-3f) << "the train itself is not turned";
  EXPECT_GT(glm::dot(find("Train/Model")->transform().forward(), glm::normalize(Vec3(-10, 0, -10))), 0.999f);
}

// The screen (Backdrop) appears 2 s into the run; the train is no longer
// driven 7.5 s later, however many frames the screen stays up.
TEST_F(DisplayTrainTest, StopsBeingDrivenSevenAndAHalfSecondsAfterTheScreenFirstShows) {
  load(R"({"objects": [
    {"name": "Stop", "transform": {"localPosition": [0, 0, 1000]}},
    {"name": "Train", "components": [{"type": "TrainMoveMenu", "fields": {"Target1": "Stop", "speed": 1}}]},
    {"name": "Backdrop", "active": false,
     "components": [{"type": "TrainScriptFalseMenu", "fields": {"TrainMoveMenuScript": "Train"}}]}]})");
  const auto& move = component<TrainMoveMenu>("Train");
  step(2);
  find("Backdrop")->setActive(true);
  step(7.4);
  EXPECT_TRUE(move.enabled());
  step(0.2);
  EXPECT_FALSE(move.enabled());
  const float z = find("Train")->transform().position().z;
  EXPECT_NEAR(z, 9.5f, 0.1f);
  step(10);
  EXPECT_EQ(find("Train")->transform().position().z, z);
}

}  // namespace display_train_tests
}  // namespace rh::test
