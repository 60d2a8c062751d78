#pragma once
// Engine-side calls of the scheduler: the frame's stages that run due calls
// and resume routines, and the world's notifications. Only engine code
// includes this; game code never does.
#include "platform/core/scheduler.h"

namespace rh {

class SchedulerInternal {
 public:
  explicit SchedulerInternal(Scheduler& scheduler) : s_(scheduler) {}

  void runDueCalls() { s_.runDueCalls(); }
  void resumeFrameWaiters() { s_.resumeFrameWaiters(); }
  void resumePhysicsWaiters() { s_.resumePhysicsWaiters(); }
  void resumeEndOfFrameWaiters() { s_.resumeEndOfFrameWaiters(); }
  void onObjectDeactivated(GameObject& object) { s_.onObjectDeactivated(object); }
  void onComponentDestroyed(Component& c) { s_.onComponentDestroyed(c); }
  void clear() { s_.clear(); }

 private:
  Scheduler& s_;
};

}  // namespace rh
