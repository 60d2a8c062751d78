#pragma once
// The build list and scene changes. A load replaces the scene at the end of
// the frame; an async load reports progress and completes on a later frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

class Engine;

struct SceneEntry {
  int index = 0;
  std::string name;
  std::string file;  // relative to the assets folder
};

// A scene file read and checked, ready to be turned into objects. Preparing
// first means a broken file leaves the running scene untouched.
class PreparedScene {
 public:
  virtual ~PreparedScene() = default;
  virtual bool instantiate(Engine& engine, std::string& error) = 0;
};

using ScenePrepareFn = std::function<std::unique_ptr<PreparedScene>(const SceneEntry&, std::string& error)>;

struct AsyncLoad {
  float progress = 0;
  bool isDone = false;
  bool failed = false;
  std::string error;
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine);

  void setBuildList(std::vector<SceneEntry> scenes) { build_ = std::move(scenes); }
  const std::vector<SceneEntry>& buildList() const { return build_; }
  const SceneEntry* entry(int index) const;
  const SceneEntry* entry(std::string_view name) const;
  // "3" → build index 3, anything else → by name.
  const SceneEntry* entryFor(std::string_view indexOrName) const;
  void setPreparer(ScenePrepareFn fn) { prepare_ = std::move(fn); }

  // Requests take effect at the end of the frame. Unknown scenes log an error
  // and return false / a failed operation.
  bool loadScene(int index);
  bool loadScene(std::string_view name);
  std::shared_ptr<AsyncLoad> loadSceneAsync(int index);
  std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);

  // Loads now, outside any frame (start-up, automation `load`, tests).
  bool loadNow(const SceneEntry& e, std::string* error = nullptr);

  int activeIndex() const { return activeIndex_; }
  const std::string& activeName() const { return activeName_; }
  bool loadPending() const { return pending_.has_value(); }
  // Scenes loaded in this run so far; it grows before the new scene's objects
  // are created (statics that belong to one level compare it).
  uint32_t loadCount() const { return loadCount_; }

  // ---- engine side, end of frame ----
  void processRequests();
  void reset();

 private:
  struct Request {
    SceneEntry entry;
    std::shared_ptr<AsyncLoad> async;
    uint64_t requestFrame = 0;
  };
  bool request(const SceneEntry* e, std::string_view what, std::shared_ptr<AsyncLoad> async);

  Engine& engine_;
  std::vector<SceneEntry> build_;
  ScenePrepareFn prepare_;
  std::optional<Request> pending_;
  int activeIndex_ = -1;
  std::string activeName_;
  uint32_t loadCount_ = 0;
};

}  // namespace rh
