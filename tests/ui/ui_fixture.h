#pragma once
// A fresh engine with input and the UI layer per test, a 1280x720 screen
// (one canvas unit = one pixel), and helpers that build small canvases in
// code. `Probe` counts the calls connections make and the pointer hooks it
// receives, so tests assert on what ran.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/data/binding.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_layer.h"
#include "platform/core/world_internal.h"

namespace rh::test {

struct Probe : Behaviour {
  std::map<std::string, int> calls;  // operation or hook -> times
  std::vector<float> floats;
  std::vector<std::string> strings;
  void Front() { ++calls["Front"]; }
  void Back() { ++calls["Back"]; }
  void Other() { ++calls["Other"]; }
  void TakeFloat(float v) { floats.push_back(v); }
  void TakeString(std::string s) { strings.push_back(std::move(s)); }
  static void bind(Binder<Probe>& b) {
    b.op("Front", &Probe::Front).op("Back", &Probe::Back).op("Other", &Probe::Other);
    b.op("TakeFloat", &Probe::TakeFloat).op("TakeString", &Probe::TakeString);
  }
};

// Records the pointer hooks of the object it sits on.
struct HookProbe : Behaviour {
  std::vector<std::string> seen;
  std::vector<PointerEvent> events;
  void onPointerDown(const PointerEvent& e) override { note("down", e); }
  void onPointerUp(const PointerEvent& e) override { note("up", e); }
  void onPointerClick(const PointerEvent& e) override { note("click", e); }
  void note(const char* what, const PointerEvent& e) {
    seen.push_back(what);
    events.push_back(e);
  }
};

// Applies the queued input events at the input stage, before the UI routes them.
class InputStage final : public EngineSystem {
 public:
  explicit InputStage(Input& input) : input_(input) {}
  void input(Engine&) override { input_.beginFrame(); }

 private:
  Input& input_;
};

inline Connection call(GameObject* target, std::string component, std::string operation, Json argument = Json()) {
  Connection c;
  c.target = target;
  c.component = std::move(component);
  c.operation = std::move(operation);
  c.argument = std::move(argument);
  c.targetPath = target ? target->path() : std::string();
  return c;
}

class UiTest : public ::testing::Test {
 public:
  UiTest() {
    registerCoreTypes();
    registerUiTypes();
    registerType<Probe>("Probe");
    registerType<HookProbe>("HookProbe");
    engine.setInput(&input);
    engine.addSystem(&inputStage);
    layer = std::make_unique<UiLayer>(engine);
    probeObject = world.create("Probe");
    probe = probeObject->addComponent<Probe>();
  }
  ~UiTest() override {
    WorldInternal(world).destroyAll();
    layer.reset();
    engine.removeSystem(&inputStage);
  }

  UiSystem& ui() { return layer->system(); }
  UiDriver& driver() { return layer->driver(); }
  int calls(const std::string& op) { return probe->calls[op]; }

  GameObject* canvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    GameObject* o = world.create(name);
    o->addComponent<Canvas>()->sortingOrder = sortingOrder;
    o->addComponent<RectTransform>();
    return o;
  }
  // A child with a RectTransform centred on `center` (canvas units from the
  // parent's centre) of `size`, optionally with an Image.
  GameObject* element(GameObject* parent, const std::string& name, Vec2 center, Vec2 size, bool image = true) {
    GameObject* o = world.create(name, parent);
    auto* r = o->addComponent<RectTransform>();
    r->setAnchoredPosition(center);
    r->setSizeDelta(size);
    if (image) o->addComponent<Image>();
    return o;
  }
  // A button whose click calls Probe.<op>.
  Button* button(GameObject* parent, const std::string& name, Vec2 center, Vec2 size, const std::string& op) {
    GameObject* o = element(parent, name, center, size);
    auto* b = o->addComponent<Button>();
    b->onClick.connections.push_back(call(probeObject, "Probe", op));
    return b;
  }

  // Screen point of a canvas position given from the screen centre.
  static Vec2 at(Vec2 fromCenter) { return Vec2{640, 360} + fromCenter; }

  void frame() { engine.frame(1.0f / 60); }
  // A left click through the input queue: press at `from`, release at `to`,
  // each in its own frame.
  void mouseClick(Vec2 from, Vec2 to) {
    input.queuePointerMove(from);
    input.queuePointerButton(0, true);
    frame();
    input.queuePointerMove(to);
    input.queuePointerButton(0, false);
    frame();
  }

  Engine engine;
  World& world = engine.world();
  Input input{engine.log()};
  InputStage inputStage{input};
  std::unique_ptr<UiLayer> layer;
  GameObject* probeObject = nullptr;
  Probe* probe = nullptr;
};

}  // namespace rh::test
