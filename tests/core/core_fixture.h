#pragma once
// A fresh engine per test, and a behaviour that records every hook it gets
// into one shared journal, so tests can assert on the exact order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/data/binding.h"
#include "platform/core/world_internal.h"

namespace rh::test {

inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

struct Recorder : Behaviour {
  std::string label = "?";
  bool recordFrames = true;
  void note(const char* what) { journal().push_back(label + "." + what); }
  void onCreate() override { note("create"); }
  void onEnable() override { note("enable"); }
  void onStart() override { note("start"); }
  void onPhysicsStep() override {
    if (recordFrames) note("physics");
  }
  void onFrame() override {
    if (recordFrames) note("frame");
  }
  void onLateFrame() override {
    if (recordFrames) note("late");
  }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void Ping() { note("ping"); }
  static void bind(Binder<Recorder>& b) {
    b.field("label", &Recorder::label).field("recordFrames", &Recorder::recordFrames);
    b.op("Ping", &Recorder::Ping);
  }
};

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerCoreTypes();
    registerType<Recorder>("Recorder");
    journal().clear();
  }
  // Added inside a batch so the label is set before onCreate runs.
  Recorder* recorder(GameObject* o, std::string label) {
    WorldInternal(world).beginBatch();
    auto* r = o->addComponent<Recorder>();
    r->label = std::move(label);
    WorldInternal(world).endBatch();
    return r;
  }
  void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }
  Engine engine;
  World& world = engine.world();
};

}  // namespace rh::test
