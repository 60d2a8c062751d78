#include "app/app_run.h"

#include <algorithm>
#include <stdexcept>

#include "app/platform_layers.h"
#include "app/register_types.h"
#include "backends/headless/headless_device.h"
#include "platform/core/engine.h"
#include "platform/core/scheduler_internal.h"
#include "platform/core/world_internal.h"
#include "platform/data/assets.h"
#include "platform/data/build_list.h"
#include "platform/data/scene_loader.h"
#include "platform/input/input.h"
#include "platform/settings/settings.h"

#ifndef RH_ASSETS_DIR
#error "RH_ASSETS_DIR must name the repository's assets folder"
#endif

namespace rh {

std::filesystem::path defaultAssetsDir() { return RH_ASSETS_DIR; }

std::string sceneNotFound(const SceneManager& scenes, std::string_view which) {
  std::vector<SceneEntry> list = scenes.buildList();
  std::sort(list.begin(), list.end(), [](const SceneEntry& a, const SceneEntry& b) { return a.index < b.index; });
  std::string names;
  for (const SceneEntry& e : list) names += (names.empty() ? "" : ", ") + std::to_string(e.index) + " " + e.name;
  return "scene '" + std::string(which) + "' is not in the build list (" + (names.empty() ? "which is empty" : names) + ")";
}

namespace {

// Applies the queued input events at the input stage of each frame.
class InputStage final : public EngineSystem {
 public:
  explicit InputStage(Input& input) : input_(input) {}
  void input(Engine&) override { input_.beginFrame(); }

 private:
  Input& input_;
};

}  // namespace

// Members are declared in build order; the destructor undoes them in reverse
// after the objects are gone, since game code may still use the store or the
// device from onDisable/onDestroy.
struct AppRun::State {
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Settings> settings;
  std::unique_ptr<Input> input;
  std::unique_ptr<HeadlessDevice> device;
  std::unique_ptr<AssetCatalog> assets;
  std::unique_ptr<InputStage> inputStage;
  std::vector<std::unique_ptr<RunPart>> parts;
  std::unique_ptr<PlatformLayers> layers;
  std::string startError;

  ~State() {
    if (!engine) return;
    WorldInternal(engine->world()).destroyAll();
    SchedulerInternal(engine->scheduler()).clear();
    layers.reset();
    parts.clear();
    if (inputStage) engine->removeSystem(inputStage.get());
    engine->setSettings(nullptr);
    engine->setInput(nullptr);
    engine->setDevice(nullptr);
    engine->setService<AssetCatalog>(nullptr);
    inputStage.reset();
    assets.reset();
    device.reset();
    input.reset();
    settings.reset();
    engine.reset();
  }
};

namespace {

// Build index 0 when it exists, else the development scene with the lowest index.
const SceneEntry* defaultStartScene(const SceneManager& scenes, Log& log) {
  if (const SceneEntry* e = scenes.entry(0)) return e;
  const auto& list = scenes.buildList();
  if (list.empty()) return nullptr;
  const SceneEntry& first =
      *std::min_element(list.begin(), list.end(), [](const SceneEntry& a, const SceneEntry& b) { return a.index < b.index; });
  log.warning("Build index 0 is not in the build list yet; starting the development scene '" + first.name +
              "' (index " + std::to_string(first.index) + ")");
  return &first;
}

}  // namespace

AppRun::AppRun(AppRunOptions options) : options_(std::move(options)) {
  if (options_.fps < kMinFps || options_.fps > kMaxFps)
    throw std::runtime_error("frame rate " + std::to_string(options_.fps) + " is outside " + std::to_string(kMinFps) +
                             " to " + std::to_string(kMaxFps));
  // Resolved once: a restart reopens the same store even if the environment changed.
  dataFolder_ = resolveDataFolder(options_.dataDir);
  restart();
}

AppRun::~AppRun() = default;

void AppRun::restart() {
  // The old run goes first, so the new engine starts from a clean slate
  // (its constructor resets the run statics) and the store file is closed.
  state_.reset();
  auto s = std::make_unique<State>();
  s->engine = std::make_unique<Engine>(EngineConfig{options_.seed});
  Engine& engine = *s->engine;
  Log& log = engine.log();
  log.setEcho(options_.verbose);
  registerAllTypes();

  s->settings = std::make_unique<Settings>(dataFolder_, log);
  s->input = std::make_unique<Input>(log);
  HeadlessDeviceConfig deviceConfig;
  deviceConfig.dataFolder = dataFolder_;
  deviceConfig.clock = &engine.clock();
  s->device = std::make_unique<HeadlessDevice>(deviceConfig);
  s->assets = std::make_unique<AssetCatalog>();
  s->assets->scan(options_.assetsDir, log);
  engine.setSettings(s->settings.get());
  engine.setInput(s->input.get());
  engine.setDevice(s->device.get());
  engine.setService<AssetCatalog>(s->assets.get());
  s->inputStage = std::make_unique<InputStage>(*s->input);
  engine.addSystem(s->inputStage.get());

  SceneManager& scenes = engine.scenes();
  std::vector<SceneEntry> build;
  std::string err;
  const std::filesystem::path buildFile = options_.assetsDir / "build.json";
  if (!loadBuildList(buildFile, build, err)) {
    s->startError = "build list " + buildFile.string() + ": " + err;
    log.error(s->startError);
  }
  scenes.setBuildList(std::move(build));
  scenes.setPreparer(makeScenePreparer(options_.assetsDir));

  s->layers = std::make_unique<PlatformLayers>(engine, options_.assetsDir);
  state_ = std::move(s);
  // Parts may look at the run (engine, store, device), so they come after it is in place.
  for (const RunPartFactory& make : options_.parts)
    if (auto part = make(*this)) state_->parts.push_back(std::move(part));

  if (!state_->startError.empty()) return;
  const SceneEntry* start = nullptr;
  if (options_.scene.empty()) {
    start = defaultStartScene(scenes, log);
    if (!start) state_->startError = "the build list " + buildFile.string() + " has no scenes";
  } else {
    start = scenes.entryFor(options_.scene);
    if (!start) state_->startError = "start " + sceneNotFound(scenes, options_.scene);
  }
  if (start && !scenes.loadNow(*start, &err))
    state_->startError = "start scene '" + start->name + "' did not load: " + err;
  if (!state_->startError.empty()) log.error(state_->startError);
}

void AppRun::frame() { state_->engine->frame(frameTime()); }

Engine& AppRun::engine() const { return *state_->engine; }
Settings& AppRun::settings() const { return *state_->settings; }
Input& AppRun::input() const { return *state_->input; }
HeadlessDevice& AppRun::device() const { return *state_->device; }
const AssetCatalog& AppRun::assets() const { return *state_->assets; }
const std::string& AppRun::startError() const { return state_->startError; }

}  // namespace rh
