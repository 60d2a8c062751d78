/*
 * Drives the shortest full path through the engine: register a type, attach it, queue a call by
 * name, run frames and read the counters.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/data/binding.h"

using namespace rh;

namespace {
struct Counter : Behaviour {
  int frames = 0;
  int ticks = 0;
  void onFrame() override { ++frames; }
  void Tick() { ++ticks; }
  static void bind(Binder<Counter>& b) { b.field("frames", &Counter::frames).op("Tick", &Counter::Tick); }
};
}  // namespace

TEST(Smoke, FrameAndInvoke) {
  registerType<Counter>("Counter");
  Engine e;
  GameObject* o = e.world().create("A");
  auto* c = o->addComponent<Counter>();
  // Due after 0.05 s, well inside the ten frames; one tick shows it does not repeat.
  EXPECT_TRUE(e.scheduler().invoke(*c, "Tick", 0.05f));
  for (int i = 0; i < 10; ++i) e.frame(1.0f / 60);
  EXPECT_EQ(c->frames, 10);  // made before the first frame: starts in it
  EXPECT_EQ(c->ticks, 1);
}
