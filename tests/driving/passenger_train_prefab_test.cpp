// The passenger train prefab as a level uses it: on a track, with the lever
// the level's HUD would give it through overrides.
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "driving/train_collision_script.h"
#include "driving/train_move.h"
#include "platform/anim/animator.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderers.h"
#include "progress/keys.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

// Leaves room behind the locomotive: four cars at up to 17.5 units each reach back 70, to about
// 130, still well inside the line that starts at 0.
constexpr float kStart = 200;  // the locomotive's distance along the track

// Both arguments are pasted in as they are, so unlike the fragments of drivingScene they must
// bring their own leading comma. The track runs along +z from the origin, which makes a distance
// along it equal to a z coordinate.
std::string trainScene(std::string_view extra = "", std::string_view moreOverrides = "") {
  // The empty path in an override means the prefab's root object. The lever lies outside the
  // prefab, so both throttle fields that need it are filled in here.
  return std::string(R"({"objects": [
  {"name": "Track", "components": [{"type": "Spline", "fields": {"points": [[0, 0, 0], [0, 0, 1000]]}}]},
  {"prefab": "prefabs/passenger_train.json", "name": "Train", "overrides": [
    {"path": "", "component": "SplineController", "fields": {"Spline": "Track", "Distance": )") +
         std::to_string(kStart) + R"(}},
    {"path": "", "component": "TrainMove", "fields": {"ScrollbarSize": "Canvas/Lever", "speedbar": "Canvas/Lever"}})" +
         std::string(moreOverrides) + R"(]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Lever", "components": [{"type": "Scrollbar"}]}]})" +
         std::string(extra) + "]}";
}

// The locomotive and its four cars each carry an animator of their own, so a test has to set door
// parameters on all five.
const char* const kAnimators[] = {"Train", "Train/Buggy1", "Train/Buggy2", "Train/Buggy3", "Train/Buggy4"};
const char* const kDoorHolders[] = {"Train/Outside/Doors", "Train/Buggy1/Doors", "Train/Buggy2/Doors",
                                    "Train/Buggy3/Doors", "Train/Buggy4/Doors"};

// The helpers look their objects up on each call instead of keeping pointers, so they also work
// after a test has started another scene.
class PassengerTrainTest : public GameTest {
 protected:
  TrainMove& move() { return component<TrainMove>("Train"); }
  void lever(float v) { component<Scrollbar>("Canvas/Lever").setValue(v); }
  // The order is fixed by the holder list and then by the children, so a leaf keeps its index and
  // positions saved in a parallel list can be compared with it later.
  std::vector<GameObject*> doorLeaves() {
    std::vector<GameObject*> out;
    for (const char* holder : kDoorHolders)
      for (GameObject* leaf : find(holder)->children()) out.push_back(leaf);
    return out;
  }
};

// What the driving, level and camera behaviours look for on the train.
TEST_F(PassengerTrainTest, CarriesThePathsAndTagsTheBehavioursUse) {
  load(trainScene());
  frames(1);
  using Check = std::function<bool(GameObject&)>;
  // One row per thing that is looked up by path, with a predicate for what must be on it. Where
  // the predicate simply returns true, the existence of the path is the whole check.
  const struct {
    const char* path;
    const char* what;
    Check ok;
  } rows[] = {
      {"Train", "tagged Player", [](GameObject& o) { return o.tag() == "Player"; }},
      {"Train", "a kinematic body",
       [](GameObject& o) { return o.getComponent<Rigidbody>() && o.getComponent<Rigidbody>()->isKinematic; }},
      {"Train", "throttle, train manager, controller and collision behaviour together",
       [](GameObject& o) {
         return o.getComponent<TrainMove>() && o.getComponent<TrainManager>() &&
                o.getComponent<SplineController>() && o.getComponent<TrainCollisionScript>();
       }},
      {"Train/Model/Collider", "the locomotive's collider two levels below it",
       [this](GameObject& o) { return o.getComponent<BoxCollider>() && o.parent()->parent() == find("Train"); }},
      {"Train/CameraTarget_Main", "the follow target", [](GameObject&) { return true; }},
      {"Train/Cab/Driver", "the driver figure, outside the hidden part", [](GameObject&) { return true; }},
      {"Train/Cab/CabinCamera", "a camera in the cab",
       [](GameObject& o) { return o.getComponent<Camera>() != nullptr; }},
      {"Train/MetalEffectPos", "the spark place at the front", [](GameObject&) { return true; }},
      {"Train/Horn", "the horn sound", [](GameObject& o) { return o.getComponent<AudioSource>() != nullptr; }},
      {"Train/BrakeSound", "the brake sound", [](GameObject& o) { return o.getComponent<AudioSource>() != nullptr; }},
      {"Train/IdleSound", "the idle sound", [](GameObject& o) { return o.getComponent<AudioSource>() != nullptr; }},
  };
  for (const auto& r : rows) {
    GameObject* o = find(r.path);
    // Stops the test here, since the predicate below dereferences the object.
    ASSERT_NE(o, nullptr) << r.path;
    EXPECT_TRUE(r.ok(*o)) << r.path << ": " << r.what;
  }
  // Every reference the prefab sets on the throttle resolves inside the copy.
  EXPECT_EQ(move().trainBody.size(), 8u);
  // Eight entries in both lists, one for each stored train index from 0 to 7; a shorter list would
  // leave some index without a body or a cab.
  EXPECT_EQ(move().trainBody2.size(), 8u);
  for (const auto& list : {move().trainBody, move().trainBody2, move().Wheels})
    for (const Ref<GameObject>& r : list) EXPECT_TRUE(r) << "an empty entry";
  EXPECT_TRUE(move().TrainSound && move().TrainIdleSound && move().TrainBrakeSound && move().TrainHornSound);

  // The train manager puts the four cars behind the locomotive, in order, on the line.
  float ahead = find("Train")->transform().position().z;
  // Each car is measured from the vehicle ahead of it and not from the locomotive, so a swapped
  // pair or a single wrong gap fails. By the bounds the fourth car stands 64 to 70 units behind
  // the locomotive.
  for (int k = 1; k <= 4; ++k) {
    const Vec3 at = find("Train/Buggy" + std::to_string(k))->transform().position();
    EXPECT_GT(ahead - at.z, 16.0f) << "Buggy" << k;
    EXPECT_LT(ahead - at.z, 17.5f) << "Buggy" << k;
    EXPECT_NEAR(at.x, 0, 1e-3f);
    ahead = at.z;
  }
}

// Every wheel disc hangs under a wheelset the throttle turns, and they turn.
TEST_F(PassengerTrainTest, EveryWheelTurnsWhileTheTrainMoves) {
  load(trainScene());
  frames(1);
  std::set<GameObject*> listed;
  std::vector<Quat> rest;
  // The resting rotations are saved in list order before the lever is touched. The set holds the
  // same objects for the membership test in the walk.
  for (const Ref<GameObject>& w : move().Wheels) {
    listed.insert(w.get());
    rest.push_back(w->transform().localRotation());
  }
  int discs = 0;
  // A std::function rather than a plain lambda, because the body calls itself by name to go down
  // through the children.
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    if (o.name() == "WheelL" || o.name() == "WheelR") {
      ++discs;
      // The throttle turns the listed wheelset and a disc follows as its child, so it is the
      // disc's direct parent that must be in the list.
      EXPECT_TRUE(listed.count(o.parent())) << o.path() << " is not on a listed wheelset";
    }
    for (GameObject* c : o.children()) walk(*c);
  };
  walk(*find("Train"));
  // Guards the walk itself: discs are recognised by name, so after a renaming it would find none
  // and pass without checking anything.
  EXPECT_EQ(discs, 40);  // 5 vehicles × 2 bogies × 2 wheelsets × 2 wheels

  lever(0.5f);
  step(3);
  // If the train does not move at all, the test ends here with that reason instead of reporting
  // each wheel.
  ASSERT_GT(component<SplineController>("Train").Speed, 0.0f);
  size_t i = 0;
  for (const Ref<GameObject>& w : move().Wheels) {
    // For unit quaternions this is the cosine of half the angle between them, so below 0.9999
    // means a turn of more than about 1.6 degrees. The absolute value is needed because q and -q
    // are the same rotation.
    const float dot = std::fabs(glm::dot(rest[i++], w->transform().localRotation()));
    EXPECT_LT(dot, 0.9999f) << w->path() << " did not turn";
  }
}

// The stored train index shows exactly one body and one cab set, and the
// eight are not the same model in other paint only.
TEST_F(PassengerTrainTest, TheSelectedTrainShowsExactlyOneBody) {
  for (int index = 0; index < 8; ++index) {
    addScene("Pick" + std::to_string(index), trainScene());
    start("Pick" + std::to_string(index));
    // The index is stored between two starts: the first comes up without it, the second comes up
    // with it already in place. The checks below look at that second scene.
    Keys::TruckSelected.set(index);
    start("Pick" + std::to_string(index));
    frames(2);
    // Returns the indexes of all visible entries, so one comparison catches no body, a wrong one
    // and several at once. activeInHierarchy also counts a hidden parent as hidden.
    auto shownOf = [](const std::vector<Ref<GameObject>>& bodies) {
      std::vector<size_t> shown;
      for (size_t i = 0; i < bodies.size(); ++i)
        if (bodies[i]->activeInHierarchy()) shown.push_back(i);
      return shown;
    };
    const std::vector<size_t> only{size_t(index)};
    EXPECT_EQ(shownOf(move().trainBody), only) << "trainBody";
    EXPECT_EQ(shownOf(move().trainBody2), only) << "trainBody2";
    // The cab view hides the locomotive's outside; back in another view the
    // same single body must come back, not all eight.
    for (GameObject* part : find("Train/Outside")->children()) part->setActive(false);
    // Switches on every direct child of Outside without regard to its earlier state. The single
    // body survives this as long as the eight are not themselves direct children there.
    for (GameObject* part : find("Train/Outside")->children()) part->setActive(true);
    EXPECT_EQ(shownOf(move().trainBody), only) << "trainBody after the cab view";
    EXPECT_EQ(shownOf(move().trainBody2), only) << "trainBody2 after the cab view";
  }

  // A look is meshes, scales and materials; a shape leaves the materials out. Two trains that
  // differ only in paint therefore add two looks but one shape.
  std::set<std::string> looks, shapes;
  for (int index = 0; index < 8; ++index) {
    std::string look, shape;
    // Body and cab parts go into one string, so a difference in either is enough. Hidden sets are
    // read like the visible one, which lets the last scene loaded serve for all eight. Each part
    // must have a mesh renderer with at least one material.
    for (const auto* set : {&move().trainBody, &move().trainBody2})
      for (GameObject* part : (*set)[size_t(index)]->children()) {
        const MeshRenderer* r = part->getComponent<MeshRenderer>();
        const Vec3 s = part->transform().localScale();
        // Scales are cut to whole hundredths, so (1.5, 2, 0.25) becomes 150x200x25 and tiny float
        // differences mostly vanish.
        const std::string form = r->mesh.id + " " + std::to_string(int(s.x * 100)) + "x" +
                                 std::to_string(int(s.y * 100)) + "x" + std::to_string(int(s.z * 100)) + ";";
        shape += form;
        look += form + r->materials.at(0).id + ";";
      }
    looks.insert(look);
    shapes.insert(shape);
  }
  EXPECT_EQ(looks.size(), 8u) << "two trains look the same";
  // Fewer than eight is accepted on purpose: some trains may share a shape as long as their paint
  // differs, which the line above checks.
  EXPECT_GE(shapes.size(), 4u) << "too few shapes among the eight trains";
}

// Each of the five animators opens its own doors and closes them again.
TEST_F(PassengerTrainTest, DoorAnimatorsOpenAndCloseTheirDoors) {
  load(trainScene());
  frames(1);
  for (const char* path : kAnimators) {
    const Animator& a = component<Animator>(path);
    EXPECT_TRUE(a.hasParameter("DoorOpen")) << path;
    EXPECT_TRUE(a.hasParameter("DoorClosed")) << path;
  }
  const std::vector<GameObject*> leaves = doorLeaves();
  // Two leaves on the locomotive and four on each of the four cars, 18 in all. A wrong count ends
  // the test, because the loops below would otherwise pass over missing doors in silence.
  ASSERT_EQ(leaves.size(), 2u + 4u * 4u);
  std::vector<Vec3> closed;
  // Local positions, so movement of the train itself does not count as movement of a door.
  for (GameObject* leaf : leaves) closed.push_back(leaf->transform().localPosition());

  // Sets the two parameters as opposites on all five animators, so they never ask for open and
  // closed at the same time.
  auto setDoors = [this](bool open) {
    for (const char* path : kAnimators) {
      component<Animator>(path).setBool("DoorOpen", open);
      component<Animator>(path).setBool("DoorClosed", !open);
    }
  };
  setDoors(true);
  step(1.5);
  for (size_t i = 0; i < leaves.size(); ++i) {
    // Doors slide along the vehicle's z axis. The sign is left free, so the leaves of a doorway
    // may part in opposite directions, while x must stay almost unchanged to keep them in the
    // wall.
    const Vec3 moved = leaves[i]->transform().localPosition() - closed[i];
    EXPECT_GT(std::fabs(moved.z), 0.8f) << leaves[i]->path() << " did not slide open";
    EXPECT_LT(std::fabs(moved.x), 0.1f) << leaves[i]->path() << " left the car's side";
  }
  setDoors(false);
  step(1.5);
  for (size_t i = 0; i < leaves.size(); ++i)
    EXPECT_LT(glm::length(leaves[i]->transform().localPosition() - closed[i]), 1e-3f)
        << leaves[i]->path() << " did not close";
}

// Driving into the obstacle: the wreck copy takes the train's place and the
// spark copies really play (a template that is itself inactive makes inactive copies).
TEST_F(PassengerTrainTest, HittingTheObstacleShowsTheWreckAndSparks) {
  // The obstacle is placed at 235, 35 units ahead of the locomotive at 200. The collision
  // behaviour sits on the train but the wreck and the spark template belong to the obstacle, so
  // overrides have to connect the two prefabs.
  load(trainScene(R"(, {"prefab": "prefabs/train_col_obstacle.json", "name": "Obstacle",
                        "placeAlong": {"spline": "Track", "distance": 235}})",
                  R"(, {"path": "", "component": "TrainCollisionScript", "fields": {
                        "DupPlayerTrainPos": "Obstacle/Wreck", "Metal_effectTemplate": "Obstacle/Templates/MetalEffect"}})"));
  EXPECT_EQ(find("Obstacle/Wagon")->tag(), "trainCol");
  EXPECT_FALSE(component<Rigidbody>("Obstacle/Wagon").isKinematic);
  lever(1);
  bool sparked = false;
  float lastZ = 0;  // where the locomotive was on its last shown frame
  // Runs for at most 20 s and ends on the frame that hides the train. If the time runs out, the
  // train is still active and the assertion after the loop reports it.
  for (int frame = 0; frame < 60 * 20 && active("Train"); ++frame) {
    // Read before the frame is run, so after the loop it holds the place from just before the
    // train was hidden.
    lastZ = find("Train")->transform().position().z;
    frames(1);
    // The copy does not exist before the impact, hence the null check. The result is collected
    // over all frames, because the sparks need not still be playing when the loop ends.
    if (GameObject* s = find("MetalEffect(Clone)"))
      sparked |= s->activeInHierarchy() && s->getComponent<ParticleSystem>()->isPlaying();
  }
  ASSERT_FALSE(active("Train")) << "the train never hit the obstacle";
  frames(1);
  EXPECT_TRUE(sparked);
  // Looked up by its bare name, whereas the override named it Obstacle/Wreck: finding it here
  // means it has left its parent.
  GameObject* wreck = find("Wreck");
  ASSERT_NE(wreck, nullptr) << "the wreck copy was not released to the scene root";
  EXPECT_TRUE(wreck->activeInHierarchy());
  // The wreck's locomotive stands where the train was when it was hidden.
  EXPECT_NEAR(find("Wreck/Locomotive")->transform().position().z, lastZ, 3.0f);
}

}  // namespace
}  // namespace rh::test
