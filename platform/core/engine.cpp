/*
 * Keeps one engine as the current one and drives its world, scheduler, systems and scene manager
 * through a frame in a fixed order. The constructor makes the engine current before it builds
 * those parts, and the destructor takes the objects down before the scheduler they may still call.
 * A frame advances the clock first, so the later stages see the new time, and handles scene
 * requests last.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/core/run_static.h"
#include "platform/core/scheduler_internal.h"
#include "platform/core/world_internal.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scheduler.h"

namespace rh {

namespace {
Engine* gCurrent = nullptr;
}

Engine::Engine(EngineConfig config) : random_(config.seed), seed_(config.seed) {
  // Engines can nest: the one that was current is kept here, and the destructor puts it back if
  // this engine is still the current one.
  previous_ = gCurrent;
  gCurrent = this;
  RunReset::resetAll();
  world_ = std::make_unique<World>(*this);
  scheduler_ = std::make_unique<Scheduler>(*this);
  scenes_ = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
  // Objects first: their onDisable/onDestroy may still use the scheduler.
  WorldInternal(*world_).destroyAll();
  SchedulerInternal(*scheduler_).clear();
  world_.reset();
  scheduler_.reset();
  if (gCurrent == this) gCurrent = previous_;
}

Engine& Engine::current() {
  if (!gCurrent) throw std::logic_error("Engine::current(): no engine is running (construct an rh::Engine first)");
  return *gCurrent;
}
bool Engine::hasCurrent() { return gCurrent != nullptr; }

void Engine::missingService(const char* name, const char* setter) const {
  const std::string text = std::string("Engine: no ") + name + " service is plugged in (Engine::" + setter + ")";
  log_.error(text);
  throw std::logic_error(text);
}

void Engine::removeSystem(EngineSystem* system) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

void Engine::frame(float realFrameTime) {
  WorldInternal world(*world_);
  SchedulerInternal scheduler(*scheduler_);
  // 1. clock
  clock_.beginFrame(realFrameTime);
  world.setFrame(clock_.frameCount());
  // 2. input events and UI pointer routing
  for (EngineSystem* s : systems_) s->input(*this);
  // 3. start pass
  world.runStartPass();
  // 4. physics steps
  const int steps = clock_.takePhysicsSteps();
  // While the flag is set, Clock::deltaTime() answers the fixed step. A 0.05 s frame at time scale
  // 1 with an empty bank runs two steps of 0.02 and leaves 0.01 banked for later frames.
  for (int i = 0; i < steps; ++i) {
    clock_.setInPhysicsStep(true);
    world.runPhysicsStepPass();
    for (EngineSystem* s : systems_) s->physicsStep(*this, Clock::kFixedStep);
    scheduler.resumePhysicsWaiters();
    clock_.setInPhysicsStep(false);
  }
  // 5. frame
  world.runFramePass();
  // 6. delayed calls, then routines whose wait ended
  scheduler.runDueCalls();
  scheduler.resumeFrameWaiters();
  // 7. late frame
  world.runLateFramePass();
  // 8. render
  for (EngineSystem* s : systems_) s->render(*this);
  // 9. end of frame, destruction, scene change
  scheduler.resumeEndOfFrameWaiters();
  // This takes scaled time, which stands still while the time scale is 0.
  world.advanceDelayedDestroys(clock_.time());
  world.flushDestroyQueue();
  scenes_->processRequests();
}

void Engine::notifySceneUnloading() {
  for (EngineSystem* s : systems_) s->sceneUnloading(*this);
}

void Engine::notifyApplicationPause(bool paused) {
  if (paused == appPaused_) return;
  appPaused_ = paused;
  for (EngineSystem* s : systems_) s->applicationPause(*this, paused);
  // A listener may remove itself (or another) while it runs.
  const auto listeners = pauseListeners_;
  for (const auto& [id, fn] : listeners) {
    // The loop runs over a copy, so the live list is asked again: a listener removed by an earlier
    // one is skipped, and one added meanwhile first hears the next change.
    const bool stillThere = std::any_of(pauseListeners_.begin(), pauseListeners_.end(),
                                        [id = id](const auto& l) { return l.first == id; });
    if (stillThere && fn) fn(paused);
  }
}

int Engine::addApplicationPauseListener(std::function<void(bool)> fn) {
  const int id = nextPauseListener_++;
  pauseListeners_.emplace_back(id, std::move(fn));
  return id;
}

void Engine::removeApplicationPauseListener(int id) {
  std::erase_if(pauseListeners_, [id](const auto& l) { return l.first == id; });
}

void Engine::notifySceneLoaded() {
  for (EngineSystem* s : systems_) s->sceneLoaded(*this);
}

}  // namespace rh
