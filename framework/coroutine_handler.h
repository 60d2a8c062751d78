#pragma once
// The behaviour that hosts routines for code without a behaviour of its own
// (a Pavo::Singleton: made on first use, kept across loads, so its routines
// keep running across scenes), with the waiting helpers: AfterWait (a delay,
// a condition, or a chain of steps) and WaitLoop. The Obj forms run on that
// behaviour instead and end with it. CoroutineStatic offers the Obj forms.
#include <functional>
#include <memory>
#include <vector>

#include "framework/coroutine_steps.h"
#include "framework/pavo_singleton.h"
#include "framework/pv_update.h"

namespace rh::Pavo {

using Steps = std::vector<std::shared_ptr<CoroutineSequence>>;

class CoroutineHandler final : public Singleton<CoroutineHandler> {
 public:
  static constexpr const char* kFullName = "Pavo.CoroutineHandler";
  static constexpr const char* kTypeName = shortTypeName(kFullName);
  // A WaitLoop with no delay runs its action at most this often in one frame
  // before it logs an error and goes on in the next frame.
  static constexpr int kMaxLoopRunsPerFrame = 100000;

  // Periodic actions hosted on the handler; made by the handler that stays.
  static inline RunStatic<std::shared_ptr<PvUpdate>> updator{nullptr};

  void onCreate() override;

  static RoutineHandle StartStaticCoroutine(Routine coroutine);
  static void StopStaticCoroutine(RoutineHandle coroutine);
  RoutineHandle Start_Coroutine(Routine coroutine);
  static void StopAll();

  static UpdateToken DoUpdate(std::function<void()> action, float delay);
  static UpdateToken DoUpdate(Component& target, std::string op, float delay);
  static void RemoveUpdate(UpdateToken action, float delay);
  static void RemoveUpdate(const Component& target, std::string_view op, float delay);
  static void StopUpdate(float delay);

  static RoutineHandle AfterWait(std::function<void()> action, float seconds, bool realTime = false);
  static RoutineHandle AfterWait(Component& Obj, std::function<void()> action, float seconds, bool realTime = false);
  // Each step's routine runs to its end before the next starts.
  static RoutineHandle AfterWait(Steps sequences);
  static RoutineHandle AfterWait(Component& Obj, Steps sequences);
  static RoutineHandle AfterWait(std::function<void()> action, std::function<bool()> condition);
  static RoutineHandle AfterWait(Component& Obj, std::function<void()> action, std::function<bool()> condition);
  // Until condition holds: with seconds 0, action again at once in the same
  // frame (at most kMaxLoopRunsPerFrame times, then the next frame); else
  // wait seconds, run action, test again.
  static RoutineHandle WaitLoop(std::function<void()> action, std::function<bool()> condition, float seconds,
                                bool realTime = false);
  static RoutineHandle WaitLoop(Component& Obj, std::function<void()> action, std::function<bool()> condition,
                                float seconds, bool realTime = false);

  static void bind(auto& b) {
    b.op("StopAll", &CoroutineHandler::stopAllOp);
  }

 private:
  void stopAllOp() { stopAllRoutines(); }
};

// The Obj forms of the handler's helpers, without state.
struct CoroutineStatic {
  static RoutineHandle AfterWait(Component& Obj, std::function<void()> action, float seconds, bool realTime = false) {
    return CoroutineHandler::AfterWait(Obj, std::move(action), seconds, realTime);
  }
  static RoutineHandle AfterWait(Component& Obj, Steps sequences) {
    return CoroutineHandler::AfterWait(Obj, std::move(sequences));
  }
  static RoutineHandle AfterWait(Component& Obj, std::function<void()> action, std::function<bool()> condition) {
    return CoroutineHandler::AfterWait(Obj, std::move(action), std::move(condition));
  }
  static RoutineHandle WaitLoop(Component& Obj, std::function<void()> action, std::function<bool()> condition,
                                float seconds, bool realTime = false) {
    return CoroutineHandler::WaitLoop(Obj, std::move(action), std::move(condition), seconds, realTime);
  }
};

// A chain of steps for one host behaviour, built by calls that chain:
//   FlowBehaviour::Builder(*this).AfterWait(open, 1.0f).AfterWait(close, [this] { return done; }).Start();
// AfterWait adds to the flow Builder made last (`instance`).
class FlowBehaviour {
 public:
  static FlowBehaviour& Builder(Component& behaviour);
  FlowBehaviour& AfterWait(std::function<void()> action, float seconds, bool realTime = false);
  FlowBehaviour& AfterWait(std::function<void()> action, std::function<bool()> condition);
  // Runs the steps in order on hostbehaviour; an empty handle when it is gone.
  RoutineHandle Start();

  static inline RunStatic<std::shared_ptr<FlowBehaviour>> instance{nullptr};
  Ref<Component> hostbehaviour;
  Steps sequences;
};

}  // namespace rh::Pavo
