/*
 * Runs named operations after a delay and resumes coroutines once their wait is over. Delayed
 * calls live in calls_ and are ordered by a heap of small copies that runDueCalls pops in due
 * order. Routines live in slots_: start and startChild run them up to their first wait, setWait
 * records what they wait for, and the resume passes pick those that are ready. Ended records are
 * reused, and a generation count tells old heap items and handles from new ones. Both tables can
 * grow during a callback, so references into them must be fetched again afterwards.
 */
#include "platform/core/scheduler.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/type_info.h"

namespace rh {

namespace {
// Equal due times fall back to seq: two calls due at 5.0 with seq 7 and 8 run in that order.
bool heapLess(const auto& a, const auto& b) {
  // std heap is a max-heap: invert so the earliest call is on top.
  return a.due > b.due || (a.due == b.due && a.seq > b.seq);
}
// Repeating calls catch up on missed periods, so a tiny period would fire a huge number of times
// in one pass. With this floor a step of 0.1 seconds gives about 100 calls.
constexpr float kMinPeriod = 0.001f;
}  // namespace

// Returning from here takes the coroutine to its final suspend point, so stepOnce sees it as done
// and a waiting parent is woken as after a normal end.
void Routine::promise_type::unhandled_exception() {
  if (scheduler) scheduler->reportException(slot);
}

// The child is taken out of the awaiter because its slot destroys it from now on. Returning false
// lets the parent run on without suspending.
bool Routine::Awaiter::await_suspend(Handle parent) {
  Scheduler* s = parent.promise().scheduler;
  return s->startChild(parent.promise().slot, std::exchange(child, {}));
}

void wait::Awaitable::await_suspend(Routine::Handle h) {
  h.promise().scheduler->setWait(h.promise().slot, kind, amount, std::move(condition), target);
}

Scheduler::Scheduler(Engine& engine) : engine_(engine) {
  // Index 0 is a filler in both tables, so that 0 can mean "no parent", "no child" or "no
  // routine". Loops that stop or retire entries therefore start at 1.
  calls_.push_back({});
  slots_.push_back({});
}

Scheduler::~Scheduler() { clear(); }

// ---- delayed calls ----

bool Scheduler::invoke(Component& c, std::string_view op, float delaySeconds) {
  return invokeRepeating(c, op, delaySeconds, 0);
}

bool Scheduler::invokeRepeating(Component& c, std::string_view opName, float delay, float period) {
  const OpInfo* op = c.typeInfo() ? c.typeInfo()->findOp(opName) : nullptr;
  if (!op || op->arg != ArgKind::None) {
    engine_.log().error("Invoke: " + std::string(c.typeName()) + " on " + c.path() + " has no operation '" +
                        std::string(opName) + "' without argument");
    return false;
  }
  if (!std::isfinite(delay) || !std::isfinite(period) || period < 0) {
    engine_.log().error("Invoke: bad delay or period for '" + std::string(opName) + "' on " + c.path());
    return false;
  }
  if (period > 0 && period < kMinPeriod) period = kMinPeriod;
  uint32_t index = 0;
  if (!freeCalls_.empty()) {
    index = freeCalls_.back();
    freeCalls_.pop_back();
  } else {
    index = uint32_t(calls_.size());
    calls_.push_back({});
  }
  Call& call = calls_[index];
  // A negative delay counts as 0.
  call.due = engine_.clock().time() + std::max(delay, 0.0f);
  call.seq = nextSeq_++;
  call.period = period;
  call.target = &c;
  call.op = op;
  call.live = true;
  ++liveCalls_;
  auto& list = callsByTarget_[c.handle()];
  call.posInTarget = uint32_t(list.size());
  list.push_back(index);
  pushHeap(index);
  return true;
}

// The heap item carries its own copy of due, seq and generation, so a call can be retired without
// searching the heap for it.
void Scheduler::pushHeap(uint32_t index) {
  const Call& c = calls_[index];
  heap_.push_back({c.due, c.seq, index, c.generation});
  std::push_heap(heap_.begin(), heap_.end(), heapLess<HeapItem, HeapItem>);
}

void Scheduler::retireCall(uint32_t index) {
  Call& c = calls_[index];
  if (!c.live) return;
  auto it = callsByTarget_.find(c.target.id());
  if (it != callsByTarget_.end()) {
    auto& v = it->second;
    const uint32_t pos = c.posInTarget;
    if (pos < v.size() && v[pos] == index) {
      // The last entry fills the gap and learns its new position. Removing 7 from [4, 7, 9] moves
      // 9 to position 1 and leaves [4, 9].
      v[pos] = v.back();
      calls_[v[pos]].posInTarget = pos;
      v.pop_back();
    }
    if (v.empty()) callsByTarget_.erase(it);
  }
  c.live = false;
  // The heap item of this call is still queued; the changed generation makes runDueCalls drop it,
  // even when the record has been reused by then.
  ++c.generation;
  c.target.reset();
  c.op = nullptr;
  --liveCalls_;
  freeCalls_.push_back(index);
}

void Scheduler::cancelInvoke(Component& c, std::string_view op) {
  auto it = callsByTarget_.find(c.handle());
  if (it == callsByTarget_.end()) return;
  // A copy is needed because retireCall reorders this list and erases it from the map once it is
  // empty.
  std::vector<uint32_t> ids = it->second;
  for (uint32_t i : ids)
    if (calls_[i].op->name == op) retireCall(i);
}

void Scheduler::cancelInvoke(Component& c) {
  auto it = callsByTarget_.find(c.handle());
  if (it == callsByTarget_.end()) return;
  std::vector<uint32_t> ids = it->second;
  for (uint32_t i : ids) retireCall(i);
}

bool Scheduler::isInvoking(const Component& c, std::string_view op) const {
  auto it = callsByTarget_.find(c.handle());
  if (it == callsByTarget_.end()) return false;
  for (uint32_t i : it->second)
    if (calls_[i].op->name == op) return true;
  return false;
}

bool Scheduler::isInvoking(const Component& c) const { return callsByTarget_.count(c.handle()) > 0; }

void Scheduler::runDueCalls() {
  const double now = engine_.clock().time();
  // Sequence numbers from here on belong to calls made during this pass, which is how they are
  // told apart below.
  const uint64_t passSeq = nextSeq_;
  while (!heap_.empty() && heap_.front().due <= now) {
    const HeapItem top = heap_.front();
    const Call& peek = calls_[top.index];
    const bool stale = !peek.live || peek.generation != top.generation;
    // Calls made during this pass wait for the next frame; repeating calls catch up.
    if (!stale && top.seq >= passSeq && peek.period <= 0) break;
    std::pop_heap(heap_.begin(), heap_.end(), heapLess<HeapItem, HeapItem>);
    heap_.pop_back();
    if (stale) continue;
    Call& call = calls_[top.index];
    Component* target = call.target.get();
    if (!target) {
      retireCall(top.index);
      continue;
    }
    const OpInfo* op = call.op;
    // The call is queued again or retired before the operation runs, because the operation may
    // cancel it or add calls that move calls_. A call due at 1.0 with period 0.25 fires three
    // times when now is 1.6, for 1.0, 1.25 and 1.5, and stays queued for 1.75.
    if (call.period > 0) {
      call.due += call.period;
      call.seq = nextSeq_++;
      pushHeap(top.index);
    } else {
      retireCall(top.index);
    }
    World::CallbackGuard guard(engine_.world());
    op->call(*target, Json(), nullptr);
  }
}

std::vector<Scheduler::PendingCall> Scheduler::listPendingCalls(const GameObject* object) const {
  std::vector<std::pair<uint64_t, PendingCall>> found;
  for (const Call& c : calls_) {
    const Component* target = c.live ? c.target.get() : nullptr;
    if (!target || (object && &target->gameObject() != object)) continue;
    found.push_back({c.seq, PendingCall{target, c.op, c.due, c.period}});
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.second.due < b.second.due || (a.second.due == b.second.due && a.first < b.first);
  });
  std::vector<PendingCall> out;
  for (auto& f : found) out.push_back(f.second);
  return out;
}

std::vector<Scheduler::PendingRoutine> Scheduler::listRoutines(const GameObject* object) const {
  std::vector<std::pair<uint64_t, PendingRoutine>> found;
  for (const Slot& s : slots_) {
    const Component* host = s.live && s.parent == 0 && !s.stopRequested ? s.host.get() : nullptr;
    if (!host || (object && &host->gameObject() != object)) continue;
    // A routine waiting on a nested one has no wait of its own to show, so the walk follows the
    // child links down. If A awaits B and B waits 2 seconds, A's host is listed with kind Seconds
    // and B's wake time.
    const Slot* inner = &s;
    while (inner->child && slots_[inner->child].live) inner = &slots_[inner->child];
    const bool timed = inner->kind == WaitKind::Seconds || inner->kind == WaitKind::RealSeconds;
    found.push_back({s.seq, PendingRoutine{host, inner->kind, timed ? inner->wake : 0}});
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<PendingRoutine> out;
  for (auto& f : found) out.push_back(f.second);
  return out;
}

// ---- routines ----

uint32_t Scheduler::allocSlot(Routine::Handle h, Component& host) {
  uint32_t index = 0;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = uint32_t(slots_.size());
    slots_.push_back({});
  }
  // The generation is left as kill set it, so handles to the slot's previous routine do not match
  // the new one.
  Slot& s = slots_[index];
  s.h = h;
  s.host = &host;
  s.hostObject = host.gameObject().handle();
  s.seq = nextSeq_++;
  s.parent = 0;
  s.child = 0;
  s.kind = WaitKind::None;
  s.condition = nullptr;
  s.target = {};
  s.executing = 0;
  s.live = true;
  s.stopRequested = false;
  h.promise().scheduler = this;
  h.promise().slot = index;
  active_.push_back(index);
  ++liveRoutines_;
  return index;
}

RoutineHandle Scheduler::start(Component& host, Routine routine) {
  if (!routine) return {};
  if (!host.gameObject().activeInHierarchy() || host.gameObject().isBeingDestroyed()) {
    engine_.log().error("Routine could not be started: " + host.path() + " is inactive");
    return {};
  }
  const uint32_t slot = allocSlot(routine.release(), host);
  // The handle is made before the first resume, since the routine may end at once and change the
  // generation. The caller then holds a handle that isRunning reports as ended.
  const RoutineHandle handle{slot, slots_[slot].generation};
  resume(slot);
  return handle;
}

// Runs the child inside the parent's co_await. If the child ends without waiting, the result is
// false and the parent goes on in the same frame. The same happens when the host is gone, with the
// child destroyed unrun.
bool Scheduler::startChild(uint32_t parentSlot, Routine::Handle child) {
  if (!child) return false;
  Component* host = slots_[parentSlot].host.get();
  if (!host) {
    child.destroy();
    return false;
  }
  const uint32_t slot = allocSlot(child, *host);
  slots_[slot].parent = parentSlot;
  slots_[parentSlot].child = slot;
  slots_[parentSlot].kind = WaitKind::Routine;
  slots_[parentSlot].waitFrame = engine_.clock().frameCount();
  if (stepOnce(slot)) return true;
  slots_[parentSlot].child = 0;
  slots_[parentSlot].kind = WaitKind::None;
  return slots_[parentSlot].stopRequested;  // a stopped parent must not run on
}

bool Scheduler::stepOnce(uint32_t slot) {
  Routine::Handle h = slots_[slot].h;
  const uint32_t generation = slots_[slot].generation;
  slots_[slot].kind = WaitKind::None;
  // While this is above 0, kill merely sets stopRequested, because a coroutine frame must not be
  // destroyed while it runs. The check after h.resume() then completes the stop.
  ++slots_[slot].executing;
  {
    // What the routine destroys at once goes when the guard ends, after the
    // routine has suspended; that may stop this routine (its host is gone).
    World::CallbackGuard guard(engine_.world());
    h.resume();
    Slot& s = slots_[slot];  // the vector may have grown during resume
    --s.executing;
    if (h.done() || s.stopRequested) {
      lastEndedNormally_ = h.done() && !s.stopRequested;
      kill(slot);
      return false;
    }
  }
  // The end of the guard may have killed the routine, and its slot may already belong to another
  // one, so live alone is not enough.
  if (!slots_[slot].live || slots_[slot].generation != generation) {
    lastEndedNormally_ = false;
    return false;
  }
  return true;
}

void Scheduler::resume(uint32_t slot) {
  uint32_t cur = slot;
  for (;;) {
    // The parent is read first, because stepOnce frees the slot when the routine ends. The loop
    // climbs as long as routines end: if C ends, B which awaited it runs on, and if B ends too, A
    // follows.
    const uint32_t parent = slots_[cur].parent;
    if (stepOnce(cur) || !lastEndedNormally_) return;
    // A child that ends wakes the parent waiting on it, in the same frame.
    if (parent == 0) return;
    const Slot& p = slots_[parent];
    // The parent is resumed only if it is still suspended on this child, not if it was stopped, is
    // running or waits on a separate handle.
    if (!p.live || p.kind != WaitKind::Routine || p.child != 0 || p.executing > 0 || p.target) return;
    cur = parent;
  }
}

void Scheduler::kill(uint32_t slot) {
  Slot& s = slots_[slot];
  if (!s.live) return;
  // Nested routines go first, innermost before outermost, and the link is cut beforehand so that
  // the child's kill leaves it alone.
  if (s.child) {
    const uint32_t child = s.child;
    s.child = 0;
    kill(child);
  }
  Slot& self = slots_[slot];
  if (self.executing > 0) {
    self.stopRequested = true;
    return;
  }
  // With child back at 0, frameReady lets a parent that is still waiting go on.
  if (self.parent && slots_[self.parent].live && slots_[self.parent].child == slot) slots_[self.parent].child = 0;
  self.h.destroy();
  self.h = {};
  self.live = false;
  self.condition = nullptr;
  self.host.reset();
  if (++self.generation == 0) self.generation = 1;
  freeSlots_.push_back(slot);
  --liveRoutines_;
  // The index stays in active_ until the next pass starts, because kill can be called while
  // resumeWhere is walking that list.
  activeDirty_ = true;
}

void Scheduler::stop(RoutineHandle h) {
  if (!isRunning(h)) return;
  kill(h.slot);
}

void Scheduler::stopAll(Component& host) {
  // Nested routines carry the same host and are matched as well. One that is running now is just
  // marked and ends when it next suspends.
  for (uint32_t i = 1; i < slots_.size(); ++i)
    if (slots_[i].live && slots_[i].host.id() == host.handle()) kill(i);
}

// A routine with a requested stop counts as ended, even if its frame has not been destroyed yet.
bool Scheduler::isRunning(RoutineHandle h) const {
  return h.slot > 0 && h.slot < slots_.size() && slots_[h.slot].live && slots_[h.slot].generation == h.generation &&
         !slots_[h.slot].stopRequested;
}

void Scheduler::setWait(uint32_t slot, WaitKind kind, double amount, std::function<bool()> condition,
                        RoutineHandle target) {
  Slot& s = slots_[slot];
  s.kind = kind;
  s.waitFrame = engine_.clock().frameCount();
  // The serial tells resumeWhere that this wait began during the current pass, so the routine is
  // not resumed twice in it.
  s.waitSerial = ++waitSerial_;
  s.condition = std::move(condition);
  s.target = target;
  s.child = 0;
  // A wait of 2 seconds begun at time 10.0 wakes at 12.0; the two kinds differ only in the clock
  // they read.
  if (kind == WaitKind::Seconds) s.wake = engine_.clock().time() + amount;
  else if (kind == WaitKind::RealSeconds) s.wake = engine_.clock().realtimeSinceStartup() + amount;
  else s.wake = 0;
}

void Scheduler::reportException(uint32_t slot) {
  Component* host = slots_[slot].host.get();
  engine_.log().error("Routine on " + (host ? host->path() : std::string("?")) + " ended with an exception");
}

bool Scheduler::frameReady(const Slot& s) const {
  const Clock& clock = engine_.clock();
  // Even a wait of 0 seconds lasts until a later frame. Waiting on a routine has no such rule, so
  // the waiter can go on in the frame in which the other one ends.
  const bool laterFrame = clock.frameCount() > s.waitFrame;
  switch (s.kind) {
    case WaitKind::Seconds: return laterFrame && clock.time() >= s.wake;
    case WaitKind::RealSeconds: return laterFrame && clock.realtimeSinceStartup() >= s.wake;
    case WaitKind::NextFrame: return laterFrame;
    case WaitKind::Condition: return laterFrame && (!s.condition || s.condition());
    case WaitKind::Routine: return s.child == 0 && (!s.target || !isRunning(s.target));
    default: return false;
  }
}

template <class Pred>
void Scheduler::resumeWhere(Pred&& pred) {
  // Ended slots are removed here, before the walk, so that positions in active_ do not shift under
  // it.
  if (activeDirty_) {
    active_.erase(std::remove_if(active_.begin(), active_.end(), [&](uint32_t i) { return !slots_[i].live; }),
                  active_.end());
    activeDirty_ = false;
  }
  if (active_.empty()) return;
  const uint64_t serial = waitSerial_;
  const size_t n = active_.size();  // routines started during the pass wait for the next one
  for (size_t k = 0; k < n; ++k) {
    const uint32_t i = active_[k];
    const Slot& s = slots_[i];
    if (!s.live || s.executing > 0 || s.waitSerial > serial || !pred(s)) continue;
    resume(i);
  }
}

void Scheduler::resumeFrameWaiters() {
  // Physics and end-of-frame waits are left out because they have passes of their own. Kind None
  // means the routine is not waiting.
  resumeWhere([&](const Slot& s) {
    return s.kind != WaitKind::PhysicsStep && s.kind != WaitKind::EndOfFrame && s.kind != WaitKind::None &&
           frameReady(s);
  });
}

void Scheduler::resumePhysicsWaiters() {
  resumeWhere([](const Slot& s) { return s.kind == WaitKind::PhysicsStep; });
}

void Scheduler::resumeEndOfFrameWaiters() {
  resumeWhere([](const Slot& s) { return s.kind == WaitKind::EndOfFrame; });
}

void Scheduler::onObjectDeactivated(GameObject& object) {
  if (liveRoutines_ == 0) return;
  const HandleId id = object.handle();
  // Only started routines are looked for; kill takes their nested ones along. Delayed calls are
  // left alone here.
  for (uint32_t i = 1; i < slots_.size(); ++i)
    if (slots_[i].live && slots_[i].parent == 0 && slots_[i].hostObject == id) kill(i);
}

void Scheduler::onComponentDestroyed(Component& c) {
  cancelInvoke(c);
  if (liveRoutines_ == 0) return;
  for (uint32_t i = 1; i < slots_.size(); ++i)
    if (slots_[i].live && slots_[i].parent == 0 && slots_[i].host.id() == c.handle()) kill(i);
}

void Scheduler::clear() {
  for (uint32_t i = 1; i < slots_.size(); ++i)
    if (slots_[i].live && slots_[i].parent == 0) kill(i);
  for (uint32_t i = 1; i < calls_.size(); ++i)
    if (calls_[i].live) retireCall(i);
  // Retiring leaves heap items behind, so they are dropped together at the end.
  heap_.clear();
}

}  // namespace rh
