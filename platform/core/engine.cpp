#include "platform/core/engine.h"

#include <algorithm>

#include "platform/core/run_static.h"

namespace rh {

namespace {
Engine* gCurrent = nullptr;
}

Engine::Engine(EngineConfig config) : random_(config.seed) {
  previous_ = gCurrent;
  gCurrent = this;
  RunReset::resetAll();
  world_ = std::make_unique<World>(*this);
  scheduler_ = std::make_unique<Scheduler>(*this);
  scenes_ = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
  // Objects first: their onDisable/onDestroy may still use the scheduler.
  world_->destroyAll();
  scheduler_->clear();
  world_.reset();
  scheduler_.reset();
  if (gCurrent == this) gCurrent = previous_;
}

Engine& Engine::current() { return *gCurrent; }
bool Engine::hasCurrent() { return gCurrent != nullptr; }

void Engine::removeSystem(EngineSystem* system) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

void Engine::frame(float realFrameTime) {
  // 1. clock
  clock_.beginFrame(realFrameTime);
  world_->setFrame(clock_.frameCount());
  // 2. input events and UI pointer routing
  for (EngineSystem* s : systems_) s->input(*this);
  // 3. start pass
  world_->runStartPass();
  // 4. physics steps
  const int steps = clock_.takePhysicsSteps();
  for (int i = 0; i < steps; ++i) {
    clock_.setInPhysicsStep(true);
    world_->runPhysicsStepPass();
    for (EngineSystem* s : systems_) s->physicsStep(*this, Clock::kFixedStep);
    scheduler_->resumePhysicsWaiters();
    clock_.setInPhysicsStep(false);
  }
  // 5. frame
  world_->runFramePass();
  // 6. delayed calls, then routines whose wait ended
  scheduler_->runDueCalls();
  scheduler_->resumeFrameWaiters();
  // 7. late frame
  world_->runLateFramePass();
  // 8. render
  for (EngineSystem* s : systems_) s->render(*this);
  // 9. end of frame, destruction, scene change
  scheduler_->resumeEndOfFrameWaiters();
  world_->advanceDelayedDestroys(clock_.time());
  world_->flushDestroyQueue();
  scenes_->processRequests();
}

void Engine::notifySceneUnloading() {
  for (EngineSystem* s : systems_) s->sceneUnloading(*this);
}

void Engine::notifySceneLoaded() {
  for (EngineSystem* s : systems_) s->sceneLoaded(*this);
}

}  // namespace rh
