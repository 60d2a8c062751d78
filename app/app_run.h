#pragma once
// One application run: the engine and the services the app plugs into it
// (stored settings, input, the headless device, the asset catalog, the build
// list and the scene loader), with the start scene loaded. The executable and
// the C++ test harness both drive a run through it; `restart` throws the whole
// run away and builds a fresh one from the same options.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

class AppRun;
class AssetCatalog;
class Engine;
class HeadlessDevice;
class Input;
class SceneManager;
class Settings;

// A subsystem that lives for one run (UI routing, physics, SDK simulations):
// made after the core services and before the start scene loads, destroyed
// before them, made again at each restart.
class RunPart {
 public:
  virtual ~RunPart() = default;
};
using RunPartFactory = std::function<std::unique_ptr<RunPart>(AppRun&)>;

// "scene 'X' is not in the build list (22 CoreDemo, 23 UiDemo)": what a
// tester needs to pick the right name.
std::string sceneNotFound(const SceneManager& scenes, std::string_view which);

// The repository's assets folder, fixed at build time.
std::filesystem::path defaultAssetsDir();

struct AppRunOptions {
  std::optional<std::filesystem::path> dataDir;     // stored settings; none = the user's data folder
  std::filesystem::path assetsDir = defaultAssetsDir();
  uint64_t seed = 1;                                // the engine's random generator
  int fps = 60;                                     // headless frames per second of unscaled time
  std::string scene;                                // start scene, index or name; empty = build index 0
  bool verbose = false;                             // echo log lines to standard error
  std::vector<RunPartFactory> parts;                // made in this order at every (re)start
};

class AppRun {
 public:
  static constexpr int kMinFps = 3;  // below this the clock's 1/3 s cap would shorten frames
  static constexpr int kMaxFps = 1000;

  // Throws std::runtime_error when no data folder can be found or made. A
  // start scene that does not load is not thrown: see startError().
  explicit AppRun(AppRunOptions options);
  ~AppRun();
  AppRun(const AppRun&) = delete;
  AppRun& operator=(const AppRun&) = delete;

  // Destroys every object (kept ones too) and closes the store, then builds a
  // new run: statics at their defaults, store reopened from disk, start scene
  // loaded. References into the old run are invalid afterwards.
  void restart();

  // One headless frame of 1/fps seconds.
  void frame();
  float frameTime() const { return 1.0f / float(options_.fps); }

  Engine& engine() const;
  Settings& settings() const;
  Input& input() const;
  // The run's recording device; the engine's device unless a part replaced it.
  HeadlessDevice& device() const;
  const AssetCatalog& assets() const;
  const AppRunOptions& options() const { return options_; }
  const std::filesystem::path& dataFolder() const { return dataFolder_; }
  // Why the start scene did not load (empty when it did).
  const std::string& startError() const;

 private:
  struct State;
  AppRunOptions options_;
  std::filesystem::path dataFolder_;
  std::unique_ptr<State> state_;
};

}  // namespace rh
