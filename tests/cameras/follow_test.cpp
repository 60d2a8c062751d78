/*
 * Loads small JSON scenes, runs them for a set number of frames or seconds, and checks where the
 * cameras end up. Stored choices such as the career mode or the selected model are set before the
 * scene loads, and cases that depend on the build index go through the fixture's reload. Scripts
 * are driven as the game would drive them, by calling their methods by name or queueing pointer
 * and wheel input, and a frame has to run before the effect is read. Cases loaded in a loop use
 * distinct scene names.
 */
#include <cmath>
#include <string>

#include "cameras/camera_orbit.h"
#include "cameras/garage_camera.h"
#include "cameras/smooth_follow.h"
#include "platform/input/input.h"
#include "progress/keys.h"
#include "tests/cameras/camera_scenes.h"

namespace rh::test {
namespace {

using FollowTest = CameraTest;

// Compare headings through gap() rather than by subtraction, since 359 and -1 are the same
// direction.
float headingOf(const GameObject& o) { return o.transform().eulerAngles().y; }
// Signed shortest gap from a to b, degrees.
float gap(float a, float b) { return std::remainder(b - a, 360.0f); }

// Forward at heading r is (sin r, 0, cos r), so the camera sits at minus 15 times that: heading 90
// puts it at (-15, 6, 0). Its height of 6 is the target's 1 plus 5, so distance and height are
// right from the start and only the heading has to change.
std::string followScene(const char* type, float fromHeading, float toHeading) {
  const float r = glm::radians(fromHeading);
  // The camera 15 units behind the target along its own heading, 5 up.
  return std::string(R"({"objects": [
    {"name": "Target", "transform": {"localPosition": [0, 1, 0], "localRotation": [0, )") +
         std::to_string(toHeading) + R"(, 0]}},
    {"name": "Cam", "transform": {"localPosition": [)" + std::to_string(-15 * std::sin(r)) + ", 6, " +
         std::to_string(-15 * std::cos(r)) + R"(], "localRotation": [0, )" + std::to_string(fromHeading) +
         R"(, 0]}, "components": [{"type": ")" + type + R"(", "fields": {"target": "Target", "distance": 15,
      "height": 5, "rotationDamping": 3, "heightDamping": 100}}]}]})";
}

// The heading closes 3 x frame time of the gap each frame, the short way
// round; the camera ends distance behind and height above the target.
TEST_F(FollowTest, HeadingTurnsTheShortWayAndSettlesBehindTheTarget) {
  // The first two turns cross 0 in either direction, by 20 and -20 degrees, and the third crosses
  // 180. The last needs no wrapping. A plain difference would send the first one 340 degrees the
  // wrong way.
  const struct {
    float from, to;
  } turns[] = {{350, 10}, {10, 350}, {170, 190}, {90, 60}};
  for (const char* type : {"SmoothFollow", "SmoothFollowScript"})
    for (const auto& c : turns) {
      SCOPED_TRACE(std::string(type) + " " + std::to_string(c.from) + " to " + std::to_string(c.to));
      load(followScene(type, c.from, c.to), std::string(type) + std::to_string(int(c.from)));
      GameObject& cam = *find("Cam");
      const float total = gap(c.from, c.to);
      frames(1);
      // At 60 frames a second, 3 / 60 of a 20 degree gap is 1 degree.
      EXPECT_NEAR(gap(c.from, headingOf(cam)), total * 3 / 60, 0.02f) << "one frame closes 5% of the gap";
      // Each frame leaves 95% of the gap, so after these 3 seconds less than 0.01% remains, about
      // 0.003 degrees of the widest turn.
      for (int i = 0; i < 180; ++i) {
        frames(1);
        const float done = gap(c.from, headingOf(cam));
        // A product of zero or more means the turn has gone towards the goal, and the second half
        // rules out overshoot.
        EXPECT_TRUE(done * total >= 0 && std::abs(done) <= std::abs(total) + 0.01f) << "frame " << i << ": " << done;
      }
      EXPECT_NEAR(gap(headingOf(cam), c.to), 0, 0.1f);
      const Vec3 p = cam.transform().position();
      const float r = glm::radians(c.to);
      EXPECT_NEAR(p.x, -15 * std::sin(r), 0.05f);
      EXPECT_NEAR(p.z, -15 * std::cos(r), 0.05f);
      EXPECT_NEAR(p.y, 6, 1e-3f);
    }
}

TEST_F(FollowTest, WithoutATargetTheCameraKeepsItsPose) {
  for (const char* type : {"SmoothFollow", "SmoothFollowScript"}) {
    SCOPED_TRACE(type);
    load(std::string(R"({"objects": [{"name": "Cam", "transform": {"localPosition": [1, 2, 3],
      "localRotation": [10, 45, 0]}, "components": [{"type": ")") + type + R"(", "fields": {"rotationDamping": 3,
      "heightDamping": 3}}]}]})", type);
    const Transform& t = find("Cam")->transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    step(1);
    // Exact equality is intended: the pose must not be written at all, not even with a rounded
    // copy of itself.
    EXPECT_EQ(t.position(), p);
    EXPECT_EQ(t.rotation(), q);
  }
}

// In a career level (levels 1 to 15, build index level + 1) with a level
// controller, SmoothFollow takes the train's target when it is enabled;
// elsewhere it follows the editor's target until Setup hands it Target1.
TEST_F(FollowTest, SmoothFollowTakesTheTrainTargetOnlyInCareerLevels) {
  // Indexes 2 and 16 are the two ends of the career range, and 1 and 17 lie just outside it. The
  // last row is inside the range but lacks the controller, so both conditions are needed.
  const struct {
    int buildIndex;
    bool level;     // a level controller in the scene
    bool takesTrain;
  } cases[] = {{2, true, true}, {16, true, true}, {1, true, false}, {17, true, false}, {3, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.buildIndex);
    loadAt(std::string(R"({"objects": [)") + (c.level ? R"({"name": "Level", "components": [{"type": "GameMaster"}]},)" : "") +
               R"({"name": "Editor", "transform": {"localPosition": [-500, 0, 0]}},
      {"name": "Train", "transform": {"localPosition": [500, 0, 0]}},
      {"name": "Cam", "components": [{"type": "SmoothFollow", "fields": {"target": "Editor", "Target1": "Train",
        "rotationDamping": 3, "heightDamping": 3}}]}]})",
           c.buildIndex, "Index" + std::to_string(c.buildIndex) + (c.level ? "" : "NoLevel"));
    frames(2);
    const float x = find("Cam")->transform().position().x;
    // The camera trails its target by some distance, hence the wide tolerance; the two targets are
    // 1000 apart, so they cannot be confused.
    EXPECT_NEAR(x, c.takesTrain ? 500 : -500, 20);
    // After Setup the train is followed in every case, including those that already did so.
    ASSERT_TRUE(exec("call Cam SmoothFollow Setup").ok);
    frames(2);
    EXPECT_NEAR(find("Cam")->transform().position().x, 500, 20);
  }
}

TEST_F(FollowTest, SmoothFollowStartsAtTheCareerPoseWhenCareerIsSelected) {
  for (int career : {1, 0}) {
    SCOPED_TRACE(career);
    // Both values are written explicitly, so the second pass does not inherit the 1 from the
    // first.
    beforeLoad([career] { Keys::CareerModeSelect.set(career); });
    load(R"({"objects": [{"name": "Pose", "transform": {"localPosition": [4, 5, 6], "localRotation": [0, 90, 0]}},
      {"name": "Cam", "components": [{"type": "SmoothFollow", "fields": {"camNewPos": "Pose"}}]}]})",
         "Career" + std::to_string(career));
    frames(1);
    // The camera has no follow target here, so nothing moves it off the starting pose and the
    // comparison can be exact.
    EXPECT_EQ(find("Cam")->transform().position(), career ? Vec3(4, 5, 6) : Vec3(0, 0, 0));
  }
}

// The garage's arrows step through models 0 to 7 and swing the heading;
// past either end they do nothing. The camera looks at the chosen model.
TEST_F(FollowTest, GarageArrowsStopAtTheEnds) {
  // At an end, a refused step leaves the rotation at 36. A step that arrives at an end swings the
  // opposite way from the same arrow in the middle: next gives 40 from 3 to 4 but -30 from 6 to 7,
  // and pre gives -30 from 3 to 2 but 40 from 1 to 0.
  const struct {
    int stored;
    const char* op;
    int trainNo;
    float rotation;
  } cases[] = {{0, "pre_Train", 0, 36}, {7, "next_train", 7, 36}, {6, "next_train", 7, -30}, {1, "pre_Train", 0, 40},
               {3, "next_train", 4, 40}, {3, "pre_Train", 2, -30}};
  std::string models;
  // Models stand 10 units apart along x, so the expected look-at point is the model number times
  // 10.
  for (int i = 0; i < 8; ++i)
    models += (i ? ", " : "") + std::string(R"({"name": "M)") + std::to_string(i) +
              R"(", "transform": {"localPosition": [)" + std::to_string(i * 10) + ", 0, 0]}}";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " " + c.op);
    beforeLoad([stored = c.stored] { Keys::TruckSelected.set(stored); });
    load(R"({"objects": [)" + models + R"(, {"name": "Cam", "components": [{"type": "SmoothFollow_trainSelection_new",
      "fields": {"distance": 0.1, "target": ["M0", "M1", "M2", "M3", "M4", "M5", "M6", "M7"]}}]}]})",
         std::string("Garage") + std::to_string(c.stored) + c.op);
    frames(1);
    ASSERT_TRUE(exec(std::string("call Cam SmoothFollow_trainSelection_new ") + c.op).ok);
    const auto& garage = component<SmoothFollow_trainSelection_new>("Cam");
    EXPECT_EQ(garage.train_no, c.trainNo);
    EXPECT_EQ(garage.camera_rotaion, c.rotation);
    step(3);
    const Transform& cam = find("Cam")->transform();
    const Vec3 toModel = glm::normalize(Vec3(c.trainNo * 10, 0, 0) - cam.position());
    // A dot product above 0.999 means the view is within about 2.6 degrees of the model.
    EXPECT_GT(glm::dot(cam.forward(), toModel), 0.999f);
  }
}

class OrbitTest : public CameraTest {
 protected:
  // The wall is 1 deep around z = -3, so it fills -3.5 to -2.5, between the camera at -5 and the
  // target at the origin.
  void SetUp() override {
    CameraTest::SetUp();
    load(R"({"objects": [{"name": "Target"},
      {"name": "Wall", "transform": {"localPosition": [0, 0, -3]}, "components": [{"type": "BoxCollider",
        "fields": {"size": [2, 2, 1]}}]},
      {"name": "Cam", "transform": {"localPosition": [0, 0, -5]}, "components": [{"type": "CameraOrbit",
        "fields": {"target": "Target"}}]}]})");
  }
  const CameraOrbit& orbit() const { return component<CameraOrbit>("Cam"); }
};

// An obstacle on the line to the target shortens the distance by the hit's
// distance; once it has gone, only the wheel moves the camera back out.
TEST_F(OrbitTest, DistanceNeverRecoversAfterAnObstacle) {
  frames(1);
  EXPECT_NEAR(orbit().distance, 2.5f, 1e-3f) << "5 less the wall's face 2.5 from the target";
  EXPECT_NEAR(find("Cam")->transform().position().z, -2.5f, 1e-3f);
  find("Wall")->setActive(false);
  step(1);
  EXPECT_NEAR(orbit().distance, 2.5f, 1e-3f);
  // A wheel step of -0.2 adds 1 to the distance. The later -10 would add 50, which the maximum
  // cuts to 15.
  engine().input().queueWheel(-0.2f);
  frames(1);
  EXPECT_NEAR(orbit().distance, 3.5f, 1e-3f);
  engine().input().queueWheel(-10);
  frames(1);
  EXPECT_EQ(orbit().distance, 15) << "distanceMax";
}

// A drag adds spin that carries on and dies away; pitch stays in its limits.
TEST_F(OrbitTest, DragSpinsTheCameraWithMomentum) {
  // The wall has to go before the first frame, or it would shorten the distance to 2.5 and halve
  // the expected spin.
  find("Wall")->setActive(false);
  Input& in = engine().input();
  // This places the pointer while the button is up, so the drag measures only the 10 and 100
  // pixels moved after it.
  in.queuePointerMove({100, 100});
  frames(1);
  in.queuePointerButton(0, true);
  in.queuePointerMove({110, 200});  // Mouse X 1, Mouse Y 10
  frames(1);
  in.queuePointerButton(0, false);
  const CameraOrbit& o = orbit();
  EXPECT_NEAR(o.rotationYAxis, 12, 1e-3f) << "120 x 1 x distance 5 x 0.02";
  EXPECT_EQ(o.rotationXAxis, -20) << "pitched down to yMinLimit";
  // A copy is needed because o refers to the live component and changes with the next frame.
  const float after = o.rotationYAxis;
  frames(1);
  EXPECT_GT(o.rotationYAxis, after + 10) << "the spin carries on";
  step(5);
  EXPECT_LT(std::abs(o.velocityX), 0.01f);
  // However far it has turned and pitched, the camera stays 5 from the target at the origin.
  EXPECT_NEAR(glm::length(find("Cam")->transform().position()), 5, 1e-3f);
}

}  // namespace
}  // namespace rh::test
