#pragma once
// Delayed calls of named operations and waiting routines. Delayed calls run in
// scaled time, survive disabling and deactivation and end with their
// component; routines stop when their object is deactivated or their host
// destroyed.
// The engine drives it through SchedulerInternal
// (platform/core/scheduler_internal.h). Every call and every resume runs
// under a World::CallbackGuard, so what a callback destroys at once goes
// when the callback returns.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace rh {

class Engine;

class Scheduler {
 public:
  explicit Scheduler(Engine& engine);
  ~Scheduler();

  // Delayed calls. `op` names an operation without argument of the
  // component's own class; an unknown name logs an error and returns false.
  bool invoke(Component& c, std::string_view op, float delaySeconds);
  bool invokeRepeating(Component& c, std::string_view op, float delaySeconds, float periodSeconds);
  void cancelInvoke(Component& c, std::string_view op);
  void cancelInvoke(Component& c);
  bool isInvoking(const Component& c, std::string_view op) const;
  bool isInvoking(const Component& c) const;
  size_t pendingCalls() const { return liveCalls_; }

  // Routines. Runs at once up to its first wait. A host on an inactive object
  // refuses (error line, empty handle).
  RoutineHandle start(Component& host, Routine routine);
  void stop(RoutineHandle h);
  void stopAll(Component& host);
  bool isRunning(RoutineHandle h) const;
  size_t runningRoutines() const { return liveRoutines_; }

  // Inspection (the automation `pending` command): what waits on `object`'s
  // components, or on every object when it is null. Calls in due order;
  // routines (started ones, not their nested children) in start order, with
  // the wait of the innermost routine they are running.
  struct PendingCall {
    const Component* target = nullptr;
    const OpInfo* op = nullptr;
    double due = 0;    // scaled time (Clock::time) it fires at
    float period = 0;  // > 0 for repeating calls
  };
  struct PendingRoutine {
    const Component* host = nullptr;
    WaitKind wait = WaitKind::None;
    double wake = 0;  // Seconds: scaled time; RealSeconds: real time; else 0
  };
  std::vector<PendingCall> listPendingCalls(const GameObject* object = nullptr) const;
  std::vector<PendingRoutine> listRoutines(const GameObject* object = nullptr) const;

 private:
  friend class SchedulerInternal;
  friend struct Routine::promise_type;
  friend struct Routine::Awaiter;
  friend struct wait::Awaitable;

  // ---- engine side (reached through SchedulerInternal) ----
  void runDueCalls();
  void resumeFrameWaiters();
  void resumePhysicsWaiters();
  void resumeEndOfFrameWaiters();
  void onObjectDeactivated(GameObject& object);
  void onComponentDestroyed(Component& c);
  void clear();

  // Used by the awaiters.
  void setWait(uint32_t slot, WaitKind kind, double amount, std::function<bool()> condition, RoutineHandle target);
  // Starts `child` under `parentSlot`; true when the child is still running.
  bool startChild(uint32_t parentSlot, Routine::Handle child);
  void reportException(uint32_t slot);

  struct Call {
    double due = 0;
    uint64_t seq = 0;
    float period = 0;  // > 0 for repeating calls
    Ref<Component> target;
    const OpInfo* op = nullptr;
    uint32_t generation = 0;
    uint32_t posInTarget = 0;  // index in callsByTarget_[target]: O(1) removal
    bool live = false;
  };
  struct HeapItem {
    double due;
    uint64_t seq;
    uint32_t index;
    uint32_t generation;
  };
  struct Slot {
    Routine::Handle h;
    Ref<Component> host;
    HandleId hostObject;
    uint64_t seq = 0;
    uint32_t generation = 1;
    uint32_t parent = 0;
    uint32_t child = 0;
    WaitKind kind = WaitKind::None;
    double wake = 0;
    uint64_t waitFrame = 0;
    uint64_t waitSerial = 0;
    std::function<bool()> condition;
    RoutineHandle target;
    int executing = 0;
    bool live = false;
    bool stopRequested = false;
  };

  void pushHeap(uint32_t index);
  void retireCall(uint32_t index);
  uint32_t allocSlot(Routine::Handle h, Component& host);
  // Resumes a slot and whatever its end wakes (parents, handle waiters).
  void resume(uint32_t slot);
  void kill(uint32_t slot);
  bool frameReady(const Slot& s) const;
  // Resumes once; false when the routine ended (lastEndedNormally_ tells how).
  bool stepOnce(uint32_t slot);
  template <class Pred> void resumeWhere(Pred&& pred);

  Engine& engine_;
  std::vector<Call> calls_;
  std::vector<uint32_t> freeCalls_;
  std::vector<HeapItem> heap_;
  std::unordered_map<HandleId, std::vector<uint32_t>, HandleIdHash> callsByTarget_;
  uint64_t nextSeq_ = 1;
  size_t liveCalls_ = 0;

  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<uint32_t> active_;  // slots in start order
  size_t liveRoutines_ = 0;
  bool activeDirty_ = false;
  bool lastEndedNormally_ = false;
  uint64_t waitSerial_ = 0;
};

}  // namespace rh
