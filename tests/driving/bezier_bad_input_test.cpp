// Broken 2D trains in a scene: the scene loads, an error names the object and
// what is missing, that train stands still and the others drive on.
#include <gtest/gtest.h>

#include "driving/bezier_follow.h"
#include "tests/driving/bezier_scene.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

using BezierBadInputTest = BezierTest;

// The scene with the first value of `field` (the locomotive's) emptied.
std::string without(std::string json, const std::string& field) {
  if (field.empty()) return json;
  const size_t at = json.find("\"" + field + "\": \"");
  const size_t end = json.find('"', at + field.size() + 5);
  return json.replace(at, end + 1 - at, "\"" + field + "\": null");
}

const BezierPoints kGood = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
const BezierPoints kThreePoints = {{0, 0}, {10, 0}, {20, 0}};

TEST_F(BezierBadInputTest, ABrokenTrainIsNamedAndStandsStill) {
  struct Case {
    const char* name;
    bool curve;
    std::vector<BezierPoints> route;
    const char* emptied;  // a locomotive field left empty
    std::vector<const char*> errors;  // fragments of the error line
  };
  const Case cases[] = {
      {"segment with three points", false, {kGood, kThreePoints}, "",
       {"BezierFollow on 'Bad/Engine'", "'Bad/Route/Segment1'", "3 control points"}},
      {"no engine collider", false, {kGood}, "EngineCollider", {"'Bad/Engine'", "EngineCollider: missing"}},
      {"no second car collider", true, {kGood}, "Bogie2Colllider",
       {"'Bad/Engine'", "Bogie2Colllider: missing"}},
      {"curve train, segment with three points", true, {kThreePoints}, "",
       {"BezierFollow on 'Bad/Engine'", "bogyBF2 on 'Bad/Car2'", "'Bad/Route/Segment0'"}},
  };
  for (const Case& c : cases) {
    loadCase(bezierScene({without(c.curve ? bezierCurveTrain("Bad", c.route, {{0, -1, 0}, {0, -2, 0}, {0, -3, 0}})
                                          : bezierTrain("Bad", c.route),
                                  c.emptied),
                      bezierTrain("Good", {kGood}, "", {0, 10})}));
    step(3);
    for (const char* e : c.errors) EXPECT_TRUE(logged(e)) << c.name << ": " << e;
    EXPECT_FALSE(component<BezierFollow>("Bad/Engine").usable()) << c.name;
    EXPECT_EQ(find("Bad/Engine")->transform().position(), Vec3(0, 0, 0)) << c.name;
    if (c.curve) {
      EXPECT_EQ(find("Bad/Car3")->transform().position(), Vec3(0, -3, 0)) << c.name;
    }
    EXPECT_GT(find("Good/Engine")->transform().position().x, 2) << c.name;
  }
}

}  // namespace
}  // namespace rh::test
