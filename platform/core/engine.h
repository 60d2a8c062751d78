#pragma once
// One application run: the world, clock, scheduler, scene manager, log and
// random generator, plus the services the app plugs in. `frame()` runs the
// frame order written in docs/architecture.md.
#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/run_static.h"
#include "platform/core/world.h"

namespace rh {

// Reached through scheduler() and scenes(); code that calls them includes
// platform/core/scheduler.h or scene_manager.h (behaviours use the
// Component shorthands and need neither).
class Scheduler;
class SceneManager;

class Settings;
class Input;
class Device;

// Subsystems that own a stage of the frame (input and UI routing, physics,
// rendering). Called in the order they were added.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void input(Engine&) {}
  // After the components' onPhysicsStep: step the world, dispatch contacts.
  virtual void physicsStep(Engine&, float dt) {}
  virtual void render(Engine&) {}
  virtual void sceneUnloading(Engine&) {}
  virtual void sceneLoaded(Engine&) {}
  // The application went to the background (paused) or came back (resumed).
  virtual void applicationPause(Engine&, bool paused) {}
};

struct EngineConfig {
  uint64_t seed = 1;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of the running application; set by the constructor. With no
  // engine alive, current() throws std::logic_error ("no engine is running").
  static Engine& current();
  static bool hasCurrent();

  World& world() { return *world_; }
  Clock& clock() { return clock_; }
  Scheduler& scheduler() { return *scheduler_; }
  SceneManager& scenes() { return *scenes_; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  // The seed the run began with (the SDK simulations seed their own generator from it).
  uint64_t seed() const { return seed_; }

  // Services plugged in by the app or the test harness (an application run
  // always has all three). Asking for one that is not plugged in is a
  // program error: it logs an error line and throws std::logic_error naming
  // the service; code that can do without one tests has*() first.
  void setSettings(Settings* s) { settings_ = s; }
  void setInput(Input* i) { input_ = i; }
  void setDevice(Device* d) { device_ = d; }
  Settings& settings() const {
    if (!settings_) missingService("Settings", "setSettings");
    return *settings_;
  }
  Input& input() const {
    if (!input_) missingService("Input", "setInput");
    return *input_;
  }
  Device& device() const {
    if (!device_) missingService("Device", "setDevice");
    return *device_;
  }
  bool hasSettings() const { return settings_ != nullptr; }
  bool hasInput() const { return input_ != nullptr; }
  bool hasDevice() const { return device_ != nullptr; }

  // Subsystem objects that others look up by type (UI system, physics world,
  // asset catalog...). Not owned.
  template <class T>
  void setService(T* service) {
    services_[std::type_index(typeid(T))] = service;
  }
  template <class T>
  T* service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  void addSystem(EngineSystem* system) { systems_.push_back(system); }
  // Ahead of every system added so far: a window's event pump must feed the
  // input stage of the same frame.
  void addSystemFirst(EngineSystem* system) { systems_.insert(systems_.begin(), system); }
  void removeSystem(EngineSystem* system);
  const std::vector<EngineSystem*>& systems() const { return systems_; }

  // One frame of `realFrameTime` seconds.
  void frame(float realFrameTime);
  void notifySceneUnloading();
  void notifySceneLoaded();

  // Application pause and resume (the window minimised, restored or losing
  // focus; the automation `app pause|resume`). Only changes are passed on:
  // systems first, then listeners, on the frame thread.
  void notifyApplicationPause(bool paused);
  bool applicationPaused() const { return appPaused_; }
  // Returns an id for removeApplicationPauseListener.
  int addApplicationPauseListener(std::function<void(bool paused)> fn);
  void removeApplicationPauseListener(int id);

 private:
  [[noreturn]] void missingService(const char* name, const char* setter) const;

  mutable Log log_;  // a const accessor may still report a missing service
  Clock clock_;
  Random random_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<SceneManager> scenes_;
  Settings* settings_ = nullptr;
  Input* input_ = nullptr;
  Device* device_ = nullptr;
  std::vector<EngineSystem*> systems_;
  std::unordered_map<std::type_index, void*> services_;
  Engine* previous_ = nullptr;
  uint64_t seed_ = 1;
  bool appPaused_ = false;
  int nextPauseListener_ = 1;
  std::vector<std::pair<int, std::function<void(bool)>>> pauseListeners_;
};

// Shorthands for game code.
inline Engine& engine() { return Engine::current(); }
inline Clock& gameTime() { return Engine::current().clock(); }

}  // namespace rh
