// Loading a generated scene file: strict read, prepare (staging copy with
// every field and reference checked) and instantiate, as a level load does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/engine.h"
#include "platform/data/assets.h"
#include "platform/data/binding.h"
#include "platform/data/connection.h"
#include "platform/data/scene_loader.h"
#include "platform/core/world_internal.h"

namespace {

namespace fs = std::filesystem;

// The strings given to the binder are the names the generated JSON uses, so they must match
// sceneText: Count and Text as fields, Add as the operation of each onArrive connection.
struct BenchLabel : rh::Behaviour {
  int Count = 0;
  std::string Text;
  void Add(int n) { Count += n; }
  static void bind(rh::Binder<BenchLabel>& b) {
    b.field("Count", &BenchLabel::Count).field("Text", &BenchLabel::Text);
    b.op("Add", &BenchLabel::Add);
  }
};

// One field for each kind of value the loader has to resolve: a number, a vector, an object by
// path, a component through an object id, a catalog material and a list of connections.
struct BenchMover : rh::Behaviour {
  float Speed = 0;
  rh::Vec3 Offset{0, 0, 0};
  rh::Ref<rh::GameObject> Target;
  rh::Ref<BenchLabel> Label;
  rh::MaterialId Paint;
  std::vector<rh::Connection> onArrive;
  static void bind(rh::Binder<BenchMover>& b) {
    b.field("Speed", &BenchMover::Speed).field("Offset", &BenchMover::Offset).field("Target", &BenchMover::Target);
    b.field("Label", &BenchMover::Label).field("Paint", &BenchMover::Paint).field("onArrive", &BenchMover::onArrive);
  }
};

// `objects` objects (a multiple of 100): groups of one root and 33 items,
// each item with a part and a sub-part. Every item references objects before
// and after it by path and by id, and calls a label through a connection.
std::string sceneText(int objects) {
  // A group holds 1 root + 33 items * 3 objects = 100, so 2000 gives 20 groups. The division drops
  // any remainder, and the object count check in BM_SceneLoad would then fail.
  const int groups = objects / 100;
  std::string s = "{\"objects\": [\n";
  for (int g = 0; g < groups; ++g) {
    const std::string group = "Group" + std::to_string(g);
    // Wraps at the end: Group0 points forward to Group1, while Group19 of 20 points back to
    // Group0.
    const std::string next = "Group" + std::to_string((g + 1) % groups);
    s += "{\"name\": \"" + group + "\", \"id\": \"g" + std::to_string(g) +
         "\", \"components\": [{\"type\": \"BenchLabel\", \"fields\": {\"Count\": 1, \"Text\": \"" + group +
         "\"}}],\n \"children\": [\n";
    for (int i = 0; i < 33; ++i) {
      const std::string item = "Item" + std::to_string(i);
      // Item0 targets Item7, further down the file, while Item30 targets Item4, (30 + 7) % 33,
      // which was already listed.
      const std::string other = "Item" + std::to_string((i + 7) % 33);
      // The comma goes before every item but the first, as JSON allows no trailing one. Speed is
      // the index with .5 appended, so item 3 gets 3.5, and the sub-part is inactive for indices
      // divisible by 5.
      s += std::string(i ? ",\n" : "") + "  {\"name\": \"" + item + "\", \"transform\": {\"localPosition\": [" +
           std::to_string(i) + ", 0, " + std::to_string(g) + "], \"localRotation\": [0, " + std::to_string(i * 10) +
           ", 0]},\n   \"components\": [{\"type\": \"BenchMover\", \"fields\": {\"Speed\": " + std::to_string(i) +
           ".5, \"Offset\": [0, 1, 0], \"Target\": \"" + group + "/" + other + "/Part\", \"Label\": \"#g" +
           std::to_string((g + 1) % groups) + "\", \"Paint\": \"red\", \"onArrive\": [{\"target\": \"" + next +
           "\", \"component\": \"BenchLabel\", \"operation\": \"Add\", \"argument\": 1}]}}],\n" +
           "   \"children\": [{\"name\": \"Part\", \"transform\": {\"localScale\": [1, 2, 1]}, \"children\": [" +
           "{\"name\": \"Sub\", \"tag\": \"Bolt\", \"active\": " + (i % 5 ? "true" : "false") +
           ", \"components\": [{\"type\": \"BenchLabel\"}]}]}]}";
    }
    s += "]}" + std::string(g + 1 < groups ? ",\n" : "\n");
  }
  return s + "]}\n";
}

void BM_SceneLoad(benchmark::State& state) {
  const int objects = int(state.range(0));
  const fs::path file = fs::temp_directory_path() / ("rh-scene-bench-" + std::to_string(::getpid()) + ".json");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the first load opens it.
  std::ofstream(file, std::ios::binary) << sceneText(objects);

  rh::Engine engine;
  rh::registerCoreTypes();
  rh::registerType<BenchLabel>("BenchLabel");
  rh::registerType<BenchMover>("BenchMover");
  rh::AssetCatalog catalog;
  // Matches the Paint value written for every item.
  catalog.add("material", "red");
  engine.setService<rh::AssetCatalog>(&catalog);
  rh::SceneLoadOptions options;
  options.assetsDir = file.parent_path();

  for (auto _ : state) {
    std::string err;
    if (!rh::loadSceneFile(engine, file, err, options)) {
      state.SkipWithError(err.c_str());
      break;
    }
    // The count check and the unload stay out of the measured time; unloading clears this pass's
    // objects before the next load is counted.
    state.PauseTiming();
    if (engine.world().objectCount() != size_t(objects)) state.SkipWithError("wrong object count");
    rh::WorldInternal(engine.world()).unloadSceneObjects();
    state.ResumeTiming();
  }
  // Reports throughput in scene objects, 2000 for each load at the registered size.
  state.SetItemsProcessed(int64_t(state.iterations()) * objects);
  std::error_code ec;
  fs::remove(file, ec);
}
BENCHMARK(BM_SceneLoad)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
