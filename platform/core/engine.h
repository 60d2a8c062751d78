#pragma once
// One application run: the world, clock, scheduler, scene manager, log and
// random generator, plus the services the app plugs in. `frame()` runs the
// frame order written in docs/architecture.md.
#include <cstdint>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/run_static.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scheduler.h"
#include "platform/core/world.h"

namespace rh {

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

  // The engine of the running application; set by the constructor.
  static Engine& current();
  static bool hasCurrent();

  World& world() { return *world_; }
  Clock& clock() { return clock_; }
  Scheduler& scheduler() { return *scheduler_; }
  SceneManager& scenes() { return *scenes_; }
  Log& log() { return log_; }
  Random& random() { return random_; }

  // Services plugged in by the app or the test harness.
  void setSettings(Settings* s) { settings_ = s; }
  void setInput(Input* i) { input_ = i; }
  void setDevice(Device* d) { device_ = d; }
  Settings& settings() const { return *settings_; }
  Input& input() const { return *input_; }
  Device& device() const { return *device_; }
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

 private:
  Log log_;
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
};

// Shorthands for game code.
inline Engine& engine() { return Engine::current(); }
inline Clock& gameTime() { return Engine::current().clock(); }

}  // namespace rh
