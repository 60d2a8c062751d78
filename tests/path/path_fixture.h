#pragma once
// A fresh engine with the path package installed, scenes loaded from JSON
// text through the real scene loader, and frames of a fixed length.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/data/binding.h"
#include "platform/data/scene_loader.h"
#include "platform/path/junction_control.h"
#include "platform/path/path_package.h"
#include "platform/path/spline.h"
#include "platform/path/spline_controller.h"
#include "platform/path/train_manager.h"

namespace rh::test {

class PathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerCoreTypes();
    registerPathTypes();
  }

  // Loads a scene given as its "objects" list; fails the test on a load error.
  void load(const std::string& objects) {
    std::string err;
    ASSERT_TRUE(loadSceneJson(engine, "{\"objects\": " + objects + "}", err)) << err;
  }
  // The load error of a scene that must not load.
  std::string loadError(const std::string& objects) {
    std::string err;
    EXPECT_FALSE(loadSceneJson(engine, "{\"objects\": " + objects + "}", err));
    return err;
  }
  void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }
  template <class T>
  T* at(const std::string& path) {
    GameObject* o = world.findPath(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->getComponent<T>() : nullptr;
  }
  Vec3 position(const std::string& path) {
    GameObject* o = world.findPath(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->transform().position() : Vec3(NAN);
  }
  bool logged(LogLevel level, const std::string& fragment) {
    for (const LogLine& l : engine.log().lines())
      if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
    return false;
  }

  Engine engine;
  World& world = engine.world();
  PathServices path{engine};
};

// A straight open line along +Z: `length` units from the origin.
inline std::string straightLine(const std::string& name, float length, float x = 0) {
  const std::string xs = std::to_string(x);
  return R"({"name": ")" + name + R"(", "components": [{"type": "Spline", "fields": {"points": [[)" + xs +
         ",0,0],[" + xs + ",0," + std::to_string(length / 2) + "],[" + xs + ",0," + std::to_string(length) +
         R"(]]}}]})";
}

// A closed circle of `count` points in the XZ plane, counter-clockwise seen from above.
inline std::string circlePoints(float radius, int count, Vec3 centre = {0, 0, 0}) {
  std::string out = "[";
  for (int i = 0; i < count; ++i) {
    const double a = 2 * M_PI * i / count;
    out += (i ? "," : "") + std::string("[") + std::to_string(centre.x + radius * std::cos(a)) + "," +
           std::to_string(centre.y) + "," + std::to_string(centre.z + radius * std::sin(a)) + "]";
  }
  return out + "]";
}

}  // namespace rh::test
