/*
 * Runs timed game logic as routines: delayed or conditional actions, chains of steps, condition
 * loops, a ticking counter and actions repeated per period. The AfterWait and WaitLoop helpers
 * build a routine and pass it to startOn, which starts it on the given component or on the handler
 * instance. Periodic actions go through the handler's updator, which groups them by delay so that
 * one routine serves a whole period. A flow collects its steps first and hands them to the same
 * helpers when it starts. The routines work on their own copies of the callables, except the
 * counter's, which reads its object live.
 */
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "framework/coroutine_handler.h"
#include "framework/time_counter.h"
#include "platform/core/type_info.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scheduler.h"

namespace rh::Pavo {

namespace {

wait::Awaitable waitSeconds(double seconds, bool realTime) {
  return realTime ? wait::realSeconds(seconds) : wait::seconds(seconds);
}

// "00"-style: at least `digits` digits, a minus sign in front of negatives.
std::string padded(long long v, int digits) {
  char buf[32];
  // The sign is printed apart from the number so that it does not use up a digit: -5 with two
  // digits gives "-05", where padding the signed value would give "-5".
  if (v < 0) std::snprintf(buf, sizeof buf, "-%0*lld", digits, -v);
  else std::snprintf(buf, sizeof buf, "%0*lld", digits, v);
  return buf;
}

// The list is taken by value, so the routine shares ownership of the steps while it is suspended,
// even after the caller's list is gone. Null entries are skipped, and an empty list ends at once.
Routine runSteps(Steps steps) {
  for (const auto& step : steps)
    if (step) co_await step->Behaviour();
}

Routine waitLoop(std::string host, std::function<void()> action, std::function<bool()> condition, float seconds,
                 bool realTime) {
  uint64_t frame = 0;
  int runs = 0;
  bool reported = false;
  for (;;) {
    // Tested before the action, so a condition that already holds means the action does not run at
    // all. It must be callable: unlike action, it is not checked for being empty.
    if (condition()) co_return;
    if (seconds != 0) {
      co_await delayThen(action, seconds, realTime);
      continue;
    }
    // The runs are counted per frame. After the limit is hit and the routine resumes in a later
    // frame, the frame number differs, so the count restarts at 0 and a new batch may run. The
    // error is still logged only once for the whole loop.
    const uint64_t now = engine().clock().frameCount();
    if (now != frame) {
      frame = now;
      runs = 0;
    }
    if (action) action();
    if (++runs >= CoroutineHandler::kMaxLoopRunsPerFrame) {
      // The condition never came true: let the frame end instead of hanging it.
      if (!reported)
        engine().log().error("WaitLoop on " + host + ": the condition still does not hold after " +
                             std::to_string(runs) + " runs in one frame; going on in the next frame");
      reported = true;
      co_await wait::nextFrame();
    }
  }
}

// The common exit of the helpers: a missing host gives a log entry naming the caller and an empty
// handle, and the routine that was passed in is dropped without being started on a host.
RoutineHandle startOn(Component* host, Routine r, const char* what) {
  if (!host) {
    engine().log().error(std::string(what) + ": no host behaviour; nothing started");
    return {};
  }
  return host->startRoutine(std::move(r));
}

}  // namespace

// ---- steps ----

Routine delayThen(std::function<void()> action, float seconds, bool realTime) {
  co_await waitSeconds(seconds, realTime);
  if (action) action();
}

Routine conditionThen(std::function<void()> action, std::function<bool()> condition) {
  // Testing first lets a condition that already holds run the action without going through a wait.
  if (!condition()) co_await wait::until(condition);
  if (action) action();
}

Routine CoroutineDelay::Behaviour() { return delayThen(action, seconds, realTime); }
Routine CoroutineCondition::Behaviour() { return conditionThen(action, condition); }

// ---- TimeCounter ----

TimeCounter::TimeCounter(std::function<void()> OnComplete, int m_seconds, int m_startFrom, bool m_realTime)
    : CoroutineDelay(std::move(OnComplete), float(m_startFrom + m_seconds), m_realTime), startFrom(m_startFrom) {}

// The counter's routine reads this object's fields, so it must not outlive it. The engine test
// covers a counter that is destroyed when there is no current engine, and so no scheduler to ask.
TimeCounter::~TimeCounter() {
  if (coroutine && Engine::hasCurrent()) engine().scheduler().stop(coroutine);
}

void TimeCounter::Start(bool isPlay) {
  coroutine = CoroutineHandler::StartStaticCoroutine(Behaviour());
  isPlaying = isPlay;
}

void TimeCounter::Stop() { CoroutineHandler::StopStaticCoroutine(coroutine); }

// The constructor stores startFrom plus the duration in seconds, and incr counts up to that sum.
// With a duration of 3 and a start of 2 the target is 5: incr goes 2, 3, 4, 5, which makes three
// waits, and then the action runs.
Routine TimeCounter::Behaviour() {
  // Reads the counter's fields live (Plus, Pause and Speed act on a running
  // count); safe because the destructor stops this routine.
  incr = startFrom;
  for (;;) {
    if (!(seconds > float(incr))) {
      // Copied to the stack because the callable must stay alive while it runs, even if it
      // destroys the counter that holds the original.
      std::function<void()> done = action;
      if (done) done();  // may destroy the counter: nothing after this reads it
      co_return;
    }
    // A pause takes effect between ticks: a wait already under way finishes and still counts. The
    // end test above comes first, so a count that has reached its target completes even when
    // paused.
    if (!isPlaying) co_await wait::until([this] { return isPlaying; });
    if (speed == -1 || speed == 0 || speed == 1) co_await waitSeconds(double(speed), realTime);
    else co_await wait::nextFrame();
    incr += 1;
  }
}

// The returned reference points to resultString, so the next call overwrites the text; copy it to
// keep it.
const std::string& TimeCounter::Output(Format format) {
  switch (format) {
    case Format::minsecs: {
      // Counts the tick under way as done: incr 74 gives n = 75, shown as "01 : 15".
      const int n = incr + 1;
      resultString = padded(n / 60, 2) + " : " + padded(n % 60, 2);
      break;
    }
    case Format::milisces: resultString = padded(incr / 1000, 3); break;
    case Format::milesecesInverse: {
      // Time left after the tick under way: with seconds 90 and incr 14, r is 75, shown as "01 :
      // 15".
      const float r = seconds - float(incr + 1);
      resultString = padded((long long)(r / 60.0f), 2) + " : " + padded((long long)std::fmod(r, 60.0f), 2);
      break;
    }
    case Format::secs: resultString = padded(incr, 2); break;
  }
  return resultString;
}

// ---- PvUpdate ----

namespace {

// One routine per period. It shares ownership of the data with the updateCoroutines map, so
// erasing the map entry does not free the action list while this routine still uses it.
Routine updateLoop(std::shared_ptr<PvUpdate::UpdateData> data, float delay) {
  for (;;) {
    co_await wait::physicsStep();
    co_await wait::seconds(delay);
    // Actions may add or remove actions of this period: run what was there
    // at the start of the round and is still there when its turn comes.
    std::vector<uint64_t> ids;
    for (const auto& a : data->action) ids.push_back(a.id);
    for (uint64_t id : ids) {
      auto it = std::find_if(data->action.begin(), data->action.end(), [id](const auto& a) { return a.id == id; });
      if (it == data->action.end()) continue;
      // Run from a copy, since the action may remove itself or add others, which would destroy or
      // move the stored callable during its own call.
      std::function<void()> run = it->run;
      run();
    }
  }
}

}  // namespace

// The map is keyed by the exact float delay, so equal delays share one routine. An action joining
// a running period takes over its rhythm: added 0.4 s into a 1 s wait, it first runs about 0.6 s
// later, not after a full second.
UpdateToken PvUpdate::add(Action a, float delay) {
  Component* h = host.get();
  if (!h) {
    engine().log().error("PvUpdate.DoUpdate: the host behaviour is gone; nothing added");
    return {};
  }
  a.id = nextId_++;
  const UpdateToken token{a.id};
  auto it = updateCoroutines.find(delay);
  // A period whose routine was stopped from outside (StopAll) starts a new one.
  if (it != updateCoroutines.end() && !engine().scheduler().isRunning(it->second->coroutine)) {
    // The actions still registered under the stopped routine go with the entry; only the new one
    // starts again.
    updateCoroutines.erase(it);
    it = updateCoroutines.end();
  }
  if (it == updateCoroutines.end()) {
    auto data = std::make_shared<UpdateData>();
    // Added before the routine starts, so the list is already filled when the loop first reads it.
    data->action.push_back(std::move(a));
    data->coroutine = h->startRoutine(updateLoop(data, delay));
    updateCoroutines.emplace(delay, std::move(data));
  } else {
    it->second->action.push_back(std::move(a));
  }
  return token;
}

UpdateToken PvUpdate::DoUpdate(std::function<void()> action, float delay) {
  if (!action) return {};
  Action a;
  a.run = std::move(action);
  return add(std::move(a), delay);
}

UpdateToken PvUpdate::DoUpdate(Component& target, std::string op, float delay) {
  const OpInfo* info = target.typeInfo() ? target.typeInfo()->findOp(op) : nullptr;
  if (!info || info->arg != ArgKind::None) {
    engine().log().error("PvUpdate.DoUpdate: " + target.path() + " has no operation '" + op +
                         "' without argument; nothing added");
    return {};
  }
  // The target and operation name are kept beside the callable because RemoveUpdate finds the
  // entry by them.
  Action a;
  a.target = &target;
  a.op = op;
  // Holds a Ref rather than a pointer: once the target is gone, the call does nothing, but the
  // entry stays in the list until it is removed.
  a.run = [ref = Ref<Component>(&target), info] {
    if (Component* c = ref.get()) info->call(*c, Json(), nullptr);
  };
  return add(std::move(a), delay);
}

// Dropping the last action of a period also stops its routine, so no empty loop keeps waiting.
// StopUpdate erases the map entry that owns the list, so list must not be touched after that call.
void PvUpdate::removeWhere(float delay, const std::function<bool(const Action&)>& match) {
  auto it = updateCoroutines.find(delay);
  if (it == updateCoroutines.end()) return;
  auto& list = it->second->action;
  list.erase(std::remove_if(list.begin(), list.end(), match), list.end());
  if (list.empty()) StopUpdate(delay);
}

// The delay must be the one given to DoUpdate, since only that period's list is searched; with
// another value nothing is removed.
void PvUpdate::RemoveUpdate(UpdateToken token, float delayRegistor) {
  removeWhere(delayRegistor, [token](const Action& a) { return a.id == token.id; });
}

// Removes every matching entry, so an operation registered twice with the same delay goes away in
// one call.
void PvUpdate::RemoveUpdate(const Component& target, std::string_view op, float delayRegistor) {
  removeWhere(delayRegistor, [&](const Action& a) { return a.target.get() == &target && a.op == op; });
}

// Ends the whole period, including actions that other callers registered with the same delay.
void PvUpdate::StopUpdate(float delayRegistor) {
  auto it = updateCoroutines.find(delayRegistor);
  if (it == updateCoroutines.end()) return;
  engine().scheduler().stop(it->second->coroutine);
  updateCoroutines.erase(it);
}

// ---- CoroutineHandler ----

void CoroutineHandler::onCreate() {
  // A handler that fails to claim the instance leaves here, so it cannot replace the updator of
  // the one that stays.
  if (!claimInstance()) return;
  updator = std::make_shared<PvUpdate>(*this);
}

RoutineHandle CoroutineHandler::StartStaticCoroutine(Routine coroutine) {
  return startOn(Instance(), std::move(coroutine), "CoroutineHandler.StartStaticCoroutine");
}

void CoroutineHandler::StopStaticCoroutine(RoutineHandle coroutine) {
  if (CoroutineHandler* h = Instance()) h->stopRoutine(coroutine);
}

RoutineHandle CoroutineHandler::Start_Coroutine(Routine coroutine) { return startRoutine(std::move(coroutine)); }

void CoroutineHandler::StopAll() {
  if (CoroutineHandler* h = Instance()) h->stopAllRoutines();
}

namespace {
PvUpdate* updatorOf() {
  // The instance is asked for first because updator is filled by the handler's onCreate; reading
  // it before a handler exists would find nothing.
  CoroutineHandler* h = CoroutineHandler::Instance();
  return h ? CoroutineHandler::updator->get() : nullptr;
}
}  // namespace

UpdateToken CoroutineHandler::DoUpdate(std::function<void()> action, float delay) {
  PvUpdate* u = updatorOf();
  return u ? u->DoUpdate(std::move(action), delay) : UpdateToken{};
}

UpdateToken CoroutineHandler::DoUpdate(Component& target, std::string op, float delay) {
  PvUpdate* u = updatorOf();
  return u ? u->DoUpdate(target, std::move(op), delay) : UpdateToken{};
}

void CoroutineHandler::RemoveUpdate(UpdateToken action, float delay) {
  if (PvUpdate* u = updatorOf()) u->RemoveUpdate(action, delay);
}

void CoroutineHandler::RemoveUpdate(const Component& target, std::string_view op, float delay) {
  if (PvUpdate* u = updatorOf()) u->RemoveUpdate(target, op, delay);
}

void CoroutineHandler::StopUpdate(float delay) {
  if (PvUpdate* u = updatorOf()) u->StopUpdate(delay);
}

RoutineHandle CoroutineHandler::AfterWait(std::function<void()> action, float seconds, bool realTime) {
  return startOn(Instance(), delayThen(std::move(action), seconds, realTime), "CoroutineHandler.AfterWait");
}

RoutineHandle CoroutineHandler::AfterWait(Component& Obj, std::function<void()> action, float seconds, bool realTime) {
  return startOn(&Obj, delayThen(std::move(action), seconds, realTime), "CoroutineHandler.AfterWait");
}

RoutineHandle CoroutineHandler::AfterWait(Steps sequences) {
  return startOn(Instance(), runSteps(std::move(sequences)), "CoroutineHandler.AfterWait");
}

RoutineHandle CoroutineHandler::AfterWait(Component& Obj, Steps sequences) {
  return startOn(&Obj, runSteps(std::move(sequences)), "CoroutineHandler.AfterWait");
}

RoutineHandle CoroutineHandler::AfterWait(std::function<void()> action, std::function<bool()> condition) {
  return startOn(Instance(), conditionThen(std::move(action), std::move(condition)), "CoroutineHandler.AfterWait");
}

RoutineHandle CoroutineHandler::AfterWait(Component& Obj, std::function<void()> action,
                                          std::function<bool()> condition) {
  return startOn(&Obj, conditionThen(std::move(action), std::move(condition)), "CoroutineHandler.AfterWait");
}

RoutineHandle CoroutineHandler::WaitLoop(std::function<void()> action, std::function<bool()> condition, float seconds,
                                         bool realTime) {
  // The Obj form needs a real component, whose path it puts into the loop's error text, so a
  // missing handler is dealt with here, with an empty handle.
  CoroutineHandler* h = Instance();
  if (!h) return {};
  return WaitLoop(*h, std::move(action), std::move(condition), seconds, realTime);
}

RoutineHandle CoroutineHandler::WaitLoop(Component& Obj, std::function<void()> action, std::function<bool()> condition,
                                         float seconds, bool realTime) {
  return startOn(&Obj, waitLoop(Obj.path(), std::move(action), std::move(condition), seconds, realTime),
                 "CoroutineHandler.WaitLoop");
}

// ---- FlowBehaviour ----

FlowBehaviour& FlowBehaviour::Builder(Component& behaviour) {
  auto flow = std::make_shared<FlowBehaviour>();
  flow->hostbehaviour = &behaviour;
  // This is what keeps the flow alive: the next Builder call replaces it and releases the previous
  // flow. Finish a chain with Start before building another, and do not keep the returned
  // reference.
  instance = flow;
  return *flow;
}

FlowBehaviour& FlowBehaviour::AfterWait(std::function<void()> action, float seconds, bool realTime) {
  FlowBehaviour& flow = instance.get() ? *instance.get() : *this;
  flow.sequences.push_back(std::make_shared<CoroutineDelay>(std::move(action), seconds, realTime));
  return flow;
}

FlowBehaviour& FlowBehaviour::AfterWait(std::function<void()> action, std::function<bool()> condition) {
  FlowBehaviour& flow = instance.get() ? *instance.get() : *this;
  flow.sequences.push_back(std::make_shared<CoroutineCondition>(std::move(action), std::move(condition)));
  return flow;
}

RoutineHandle FlowBehaviour::Start() {
  Component* host = hostbehaviour.get();
  if (!host) {
    engine().log().error("FlowBehaviour.Start: the host behaviour is gone; nothing started");
    return {};
  }
  // Passes a copy of the list, so the running chain keeps its steps alive after the flow is
  // replaced, and steps added later do not join it.
  return CoroutineHandler::AfterWait(*host, sequences);
}

}  // namespace rh::Pavo
