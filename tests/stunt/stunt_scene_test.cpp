// What the generated stunt scene must hold for its rules to work: one
// collider of the vehicle carries the "RCCTrain" tag (a second would enter
// every trigger twice), eight looks, and per level a finish far above the
// catch trigger, which lies under the whole course, and a checkpoint before
// every ramp; the curves banked inward, and the catch trigger spread under
// them and the plaza they lead to, wherever the curves have taken the road.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "modes/stunt/stunt_mode_controller.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

using StuntSceneTest = GameTest;

void walk(GameObject& o, const std::function<void(GameObject&)>& f) {
  f(o);
  for (GameObject* c : o.children()) walk(*c, f);
}

// World-space top and bottom of a box collider without rotation.
struct Span {
  float bottom, top, z0, z1, x0, x1;
};
Span span(const GameObject& o) {
  const auto* box = o.getComponent<BoxCollider>();
  const Vec3 p = o.transform().position() + box->center;
  const Vec3 s = box->size * o.transform().lossyScale();
  return {p.y - s.y / 2, p.y + s.y / 2, p.z - s.z / 2, p.z + s.z / 2, p.x - s.x / 2, p.x + s.x / 2};
}

TEST_F(StuntSceneTest, VehicleAndCoursesHoldWhatTheTriggersRelyOn) {
  start("StuntMode");
  ASSERT_EQ(run().startError(), "");
  int colliders = 0, tagged = 0, wheels = 0;
  walk(*find("Vehicle"), [&](GameObject& g) {
    for (const auto& c : g.components()) {
      if (dynamic_cast<Collider*>(c.get())) {
        ++colliders;
        if (g.compareTag("RCCTrain")) ++tagged;
      }
      if (dynamic_cast<WheelCollider*>(c.get())) ++wheels;
    }
  });
  EXPECT_EQ(colliders, 1);
  EXPECT_EQ(tagged, 1);
  EXPECT_EQ(wheels, 4);
  EXPECT_NEAR(component<Rigidbody>("Vehicle").mass, 1500, 1);
  EXPECT_EQ(component<StuntModeController>("StuntController").trainEngines.size(), 8u);

  for (int n = 1; n <= 10; ++n) {
    const std::string level = "Levels/Level" + std::to_string(n);
    SCOPED_TRACE(level);
    find(level)->setActive(true);  // world poses and colliders of the level as it plays
    const Span fall = span(*find(level + "/FallZone"));
    const Span finish = span(*find(level + "/Finish/Trigger"));
    EXPECT_GT(finish.bottom - fall.top, 5) << "the finish is out of reach of the catch trigger";
    std::vector<float> checkpoints, ramps;
    std::vector<const GameObject*> banked;
    float roadStart = 1e9f, roadEnd = -1e9f;
    walk(*find(level), [&](GameObject& g) {
      const bool bank = g.name().rfind("Bank", 0) == 0 && g.name().rfind("BankRail", 0) != 0 &&
                        g.name().rfind("BankPillar", 0) != 0;
      if (bank) banked.push_back(&g);
      if (bank || g.name().rfind("Deck", 0) == 0 || g.name() == "Plaza") {
        // rotated pieces: their centre, well inside the trigger's edges
        const Vec3 c = g.transform().position();
        EXPECT_TRUE(c.x > fall.x0 + 20 && c.x < fall.x1 - 20 && c.z > fall.z0 + 20 && c.z < fall.z1 - 20)
            << g.name() << " at " << c.x << ", " << c.z << " is over the catch trigger";
        if (bank) EXPECT_GT(span(g).bottom - fall.top, 5) << g.name() << " is well above the catch trigger";
      }
      if (g.compareTag("startingpoint")) checkpoints.push_back(g.transform().position().z);
      if (g.name().rfind("Ramp", 0) == 0) ramps.push_back(g.transform().position().z);
      if (g.name().rfind("Deck", 0) == 0 || g.name() == "Plaza") {
        const Span d = span(g);
        roadStart = std::min(roadStart, d.z0);
        roadEnd = std::max(roadEnd, d.z1);
        EXPECT_GT(d.bottom - fall.top, 5) << g.name() << " is well above the catch trigger";
      }
    });
    EXPECT_LE(fall.z0, roadStart - 20) << "the catch trigger reaches past the start";
    EXPECT_GE(fall.z1, roadEnd + 20) << "and past the plaza";
    // Each slab of a curve leans toward the side the next one turns to, by
    // no more than a modest bank, and at its fullest by at least 8 degrees.
    float fullest = 0;
    for (size_t i = 0; i + 1 < banked.size(); ++i) {
      const Quat q = banked[i]->transform().rotation(), qn = banked[i + 1]->transform().rotation();
      const Vec3 ahead = q * Vec3(0, 0, 1), next = qn * Vec3(0, 0, 1), up = q * Vec3(0, 1, 0);
      Vec3 inward = next - ahead;
      inward.y = 0;
      if (glm::length(inward) < 1e-4f) continue;  // the last slab of one curve and the first of the next
      const float lean = glm::degrees(std::asin(std::clamp(glm::dot(up, glm::normalize(inward)), -1.f, 1.f)));
      EXPECT_GT(lean, 0.5f) << banked[i]->name() << " leans inward";
      EXPECT_LT(lean, 15.5f) << banked[i]->name();
      fullest = std::max(fullest, lean);
    }
    if (n >= 7) {
      EXPECT_GE(banked.size(), 8u) << "a banked curve on the later courses";
      EXPECT_GE(fullest, 8.0f);
    }
    ASSERT_FALSE(ramps.empty());
    for (float r : ramps) {
      bool before = false;
      for (float c : checkpoints) before = before || (c < r && r - c < 40);
      EXPECT_TRUE(before) << "a checkpoint shortly before the ramp at z " << r;
    }
    find(level)->setActive(false);
  }
}

}  // namespace
}  // namespace rh::test
