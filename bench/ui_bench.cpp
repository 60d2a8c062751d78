// Cost of routing one click (press and release) on a canvas of N buttons in
// panels, at the button that comes first in drawing order, so the search
// passes every element above it. The second benchmark changes the hierarchy
// before every click, so the routing cache is rebuilt each time.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/data/binding.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_layer.h"

namespace {

using namespace rh;

struct ClickScene {
  explicit ClickScene(int widgets) {
    registerCoreTypes();
    registerUiTypes();
    GameObject* canvas = engine.world().create("Canvas");
    canvas->addComponent<Canvas>();
    canvas->addComponent<RectTransform>();
    constexpr int kPerPanel = 20;
    GameObject* panel = nullptr;
    for (int i = 0; i < widgets; ++i) {
      if (i % kPerPanel == 0) {
        panel = engine.world().create("Panel" + std::to_string(i / kPerPanel), canvas);
        auto* r = panel->addComponent<RectTransform>();
        r->setAnchorMin({0, 0});
        r->setAnchorMax({1, 1});
        r->setSizeDelta({0, 0});
      }
      GameObject* b = engine.world().create("Button" + std::to_string(i), panel);
      auto* r = b->addComponent<RectTransform>();
      r->setAnchorMin({0, 0});
      r->setAnchorMax({0, 0});
      r->setPivot({0, 0});
      r->setSizeDelta({20, 14});  // a 50 x 40 grid: up to 2000 buttons side by side
      r->setAnchoredPosition({float(20 + (i % 50) * 24), float(20 + (i / 50) % 40 * 17)});
      b->addComponent<Image>();
      auto* button = b->addComponent<Button>();
      if (i == 0) {
        first = b;
        button->onClick.addListener([this] { ++clicks; });
      }
    }
    engine.frame(1.0f / 60);
  }
  Engine engine;
  UiLayer ui{engine};
  GameObject* first = nullptr;
  int64_t clicks = 0;
};

void BM_PointerClick(benchmark::State& state) {
  ClickScene scene(int(state.range(0)));
  const Vec2 at{25, 25};  // on the first button
  for (auto _ : state) {
    scene.ui.system().pointerDown(-1, 0, at);
    scene.ui.system().pointerUp(-1, 0, at);
  }
  if (scene.clicks != int64_t(state.iterations())) state.SkipWithError("the clicks did not reach the button");
}
BENCHMARK(BM_PointerClick)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_PointerClickAfterChange(benchmark::State& state) {
  ClickScene scene(int(state.range(0)));
  const Vec2 at{25, 25};
  GameObject* last = scene.first->parent()->parent()->children().back();
  bool on = true;
  for (auto _ : state) {
    on = !on;
    last->setActive(on);
    scene.ui.system().pointerDown(-1, 0, at);
    scene.ui.system().pointerUp(-1, 0, at);
  }
  if (scene.clicks != int64_t(state.iterations())) state.SkipWithError("the clicks did not reach the button");
}
BENCHMARK(BM_PointerClickAfterChange)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
