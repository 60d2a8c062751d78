#pragma once
// Engine-side calls of the world: the frame's passes, batches, scene unloads
// and teardown. Only engine code (the frame, the scene manager and loader,
// platform layers, tools and tests) includes this; game code never does.
//
//   WorldInternal(world).beginBatch();  ...  WorldInternal(world).endBatch();
#include <cstdint>

#include "platform/core/world.h"

namespace rh {

class WorldInternal {
 public:
  explicit WorldInternal(World& world) : w_(world) {}

  void setFrame(uint64_t frame) { w_.setFrame(frame); }
  void runStartPass() { w_.runStartPass(); }
  void runPhysicsStepPass() { w_.runPhysicsStepPass(); }
  void runFramePass() { w_.runFramePass(); }
  void runLateFramePass() { w_.runLateFramePass(); }
  void advanceDelayedDestroys(double scaledTime) { w_.advanceDelayedDestroys(scaledTime); }
  void flushDestroyQueue() { w_.flushDestroyQueue(); }
  // Destroys every object not kept across loads (scene change).
  void unloadSceneObjects() { w_.unloadSceneObjects(); }
  // While objects are created as one batch (a scene load or copy), onCreate
  // and onEnable wait until the batch ends, then run in hierarchy order.
  void beginBatch() { w_.beginBatch(); }
  void endBatch() { w_.endBatch(); }
  uint32_t sceneSerial() const { return w_.sceneSerial(); }
  void setSceneSerial(uint32_t serial) { w_.setSceneSerial(serial); }
  // Every object, kept ones included (end of a run, test teardown).
  void destroyAll() { w_.destroyAll(); }

 private:
  World& w_;
};

}  // namespace rh
