#pragma once
// Small top-down scenes for the route follower tests: trains whose routes are
// chains of Bezier segments laid out as objects with four point children.
#include <string>
#include <vector>

#include <cmath>

#include "platform/core/math.h"
#include "tests/support/game_fixture.h"

namespace rh::test {

using BezierPoints = std::vector<Vec2>;  // a segment's control points (four, or fewer to break it)

inline std::string bezierSegment(const std::string& name, const BezierPoints& pts) {
  std::string s = R"({"name": ")" + name + R"(", "children": [)";
  for (size_t i = 0; i < pts.size(); ++i)
    s += (i ? ", " : "") + std::string(R"({"name": "P)") + std::to_string(i) + R"(", "transform": {"position": [)" +
         std::to_string(pts[i].x) + ", " + std::to_string(pts[i].y) + ", 0]}}";
  return s + "]}";
}

// A straight train "<name>": <name>/Route/Segment<i>, <name>/Engine (BezierFollow
// with a box collider), go and stop buttons, a stop trigger and a hint canvas.
// `fields` adds BezierFollow fields (a leading comma each).
inline std::string bezierTrain(const std::string& name, const std::vector<BezierPoints>& route,
                               const std::string& fields = "", const Vec2& at = {0, 0}) {
  std::string segs, refs;
  for (size_t i = 0; i < route.size(); ++i) {
    segs += (i ? ", " : "") + bezierSegment("Segment" + std::to_string(i), route[i]);
    refs += (i ? ", " : "") + std::string("\"") + name + "/Route/Segment" + std::to_string(i) + "\"";
  }
  const std::string p = name + "/";
  return R"({"name": ")" + name + R"(", "children": [
    {"name": "Route", "children": [)" + segs + R"(]},
    {"name": "Green"}, {"name": "Red", "active": false}, {"name": "StopTrigger", "active": false},
    {"name": "Hints"},
    {"name": "Engine", "tag": "TwoDTrain", "transform": {"position": [)" + std::to_string(at.x) + ", " +
         std::to_string(at.y) + R"(, 0]}, "components": [
      {"type": "BoxCollider2D", "fields": {"isTrigger": true, "size": [0.36, 0.9]}},
      {"type": "BezierFollow", "fields": {"routes": [)" + refs + R"(], "greenBtn": ")" + p + R"(Green",
        "redBtn": ")" + p + R"(Red", "TrainStopTrigger": ")" + p + R"(StopTrigger", "TrainPrentObject": ")" + name +
         R"(", "EngineCollider": ")" + p + R"(Engine", "GamePlayCanves": ")" + p + R"(Hints")" + fields + "}}]}]}";
}

// The same train with three cars Car1..Car3 (bogyBF, bogyBF2, bogyBF3) placed
// at `cars`, each car's collider and follower fields complete unless `carFields`
// replaces them.
inline std::string bezierCurveTrain(const std::string& name, const std::vector<BezierPoints>& route,
                                    const std::vector<Vec3>& cars, const std::string& fields = "") {
  const std::string p = name + "/";
  std::string refs;
  for (size_t i = 0; i < route.size(); ++i)
    refs += (i ? ", " : "") + std::string("\"") + p + "Route/Segment" + std::to_string(i) + "\"";
  const std::string colliders = R"("EngineCollider": ")" + p + R"(Engine", "Bogie1Colllider": ")" + p +
                                R"(Car1", "Bogie2Colllider": ")" + p + R"(Car2", "Bogie3Colllider": ")" + p + R"(Car3")";
  std::string s = bezierTrain(name, route,
                              R"(, "curveTrain": true, "TrainBogie": [")" + p + R"(Car1", ")" + p + R"(Car2", ")" + p +
                                  R"(Car3"], "Bogie1Colllider": ")" + p + R"(Car1", "Bogie2Colllider": ")" + p +
                                  R"(Car2", "Bogie3Colllider": ")" + p + R"(Car3")" + fields);
  static const char* kinds[] = {"bogyBF", "bogyBF2", "bogyBF3"};
  std::string carObjs;
  for (size_t i = 0; i < 3; ++i) {
    const Vec3 c = i < cars.size() ? cars[i] : Vec3(0, 0, 0);
    carObjs += R"(, {"name": "Car)" + std::to_string(i + 1) + R"(", "tag": "TwoDTrain", "transform": {"position": [)" +
               std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z) +
               R"(]}, "components": [{"type": "BoxCollider2D", "fields": {"isTrigger": true, "size": [0.36, 0.76]}},
        {"type": ")" + kinds[i] + R"(", "fields": {"routes": [)" + refs + "], " + colliders + "}}]}";
  }
  s.insert(s.size() - 2, carObjs);  // before the closing "]}" of the train's children
  return s;
}

inline std::string bezierScene(const std::vector<std::string>& objects) {
  std::string s = R"({"objects": [)";
  for (size_t i = 0; i < objects.size(); ++i) s += (i ? ", " : "") + objects[i];
  return s + "]}";
}

class BezierTest : public GameTest {
 protected:
  // Each case of a table loads a scene of its own name.
  void loadCase(const std::string& json) { load(json, "Case" + std::to_string(++cases_)); }
  // Planar distance from the locomotive of "Train" to a car.
  double gap(const char* car) const {
    const Vec3 a = find("Train/Engine")->transform().position(), b = find(car)->transform().position();
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
  }

 private:
  int cases_ = 0;
};

}  // namespace rh::test
