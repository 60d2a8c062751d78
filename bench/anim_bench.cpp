// The per-frame animator bool sets of many passenger figures: each figure's
// behaviour sets the four bools of its state every frame. Budget: 5,000 sets
// in under 0.1 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"

namespace {

using namespace rh;

constexpr int kParamsPerFigure = 4;

struct Figures {
  explicit Figures(int sets) {
    const int n = sets / kParamsPerFigure;
    for (int i = 0; i < n; ++i) {
      auto* a = engine.world().create("Passenger")->addComponent<Animator>();
      for (const char* p : {"IdleAnim", "WalkAnim", "ChnagetoSitAnim", "SitAnim"}) a->addParameter(p, AnimatorParamType::Bool);
      animators.push_back(a);
    }
  }
  Engine engine;
  std::vector<Animator*> animators;
};

// Names written as literals, as game code writes them: hashed at compile time.
void BM_AnimatorBoolSets(benchmark::State& state) {
  Figures f(int(state.range(0)));
  int frame = 0;
  for (auto _ : state) {
    const int s = frame++ & 3;
    for (Animator* a : f.animators) {
      a->setBool("IdleAnim", s == 0);
      a->setBool("WalkAnim", s == 1);
      a->setBool("ChnagetoSitAnim", s == 2);
      a->setBool("SitAnim", s == 3);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(f.animators.size()) * kParamsPerFigure);
}
BENCHMARK(BM_AnimatorBoolSets)->Arg(5000);

// Names held in strings (built at run time): hashed at each set.
void BM_AnimatorBoolSetsRuntimeNames(benchmark::State& state) {
  Figures f(int(state.range(0)));
  const std::vector<std::string> names = {"IdleAnim", "WalkAnim", "ChnagetoSitAnim", "SitAnim"};
  int frame = 0;
  for (auto _ : state) {
    const int s = frame++ & 3;
    for (Animator* a : f.animators)
      for (int p = 0; p < kParamsPerFigure; ++p) a->setBool(names[size_t(p)], s == p);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(f.animators.size()) * kParamsPerFigure);
}
BENCHMARK(BM_AnimatorBoolSetsRuntimeNames)->Arg(5000);

}  // namespace

BENCHMARK_MAIN();
