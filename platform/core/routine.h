#pragma once
// Waiting routines: C++20 coroutines started on a host component. The
// scheduler resumes them from its own loop (never by chaining one coroutine
// into the next), so long chains do not grow the stack.
//
//   Routine Flow() {
//     co_await wait::seconds(1.5f);       // scaled time
//     co_await wait::until([this] { return ready; });
//     co_await Step();                    // a nested routine on the same host
//   }
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace rh {

class Scheduler;

struct RoutineHandle {
  uint32_t slot = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return slot != 0; }
  friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

enum class WaitKind : uint8_t { None, Seconds, RealSeconds, NextFrame, PhysicsStep, EndOfFrame, Condition, Routine };

class Routine {
 public:
  struct promise_type {
    Scheduler* scheduler = nullptr;
    uint32_t slot = 0;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() { reset(); }
  explicit operator bool() const { return bool(h_); }
  Handle release() { return std::exchange(h_, {}); }

  // co_await of a routine inside another runs it as a child on the same host
  // and continues when it ends (at once if it ends without waiting).
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() && { return Awaiter{release()}; }

 private:
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

namespace wait {

struct Awaitable {
  WaitKind kind = WaitKind::None;
  double amount = 0;
  std::function<bool()> condition;
  RoutineHandle target;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

inline Awaitable seconds(double s) { return {WaitKind::Seconds, s, {}, {}}; }
inline Awaitable realSeconds(double s) { return {WaitKind::RealSeconds, s, {}, {}}; }
inline Awaitable nextFrame() { return {WaitKind::NextFrame, 0, {}, {}}; }
inline Awaitable physicsStep() { return {WaitKind::PhysicsStep, 0, {}, {}}; }
inline Awaitable endOfFrame() { return {WaitKind::EndOfFrame, 0, {}, {}}; }
// Tested once a frame from the next frame on, after the delayed calls.
inline Awaitable until(std::function<bool()> c) { return {WaitKind::Condition, 0, std::move(c), {}}; }
inline Awaitable whileTrue(std::function<bool()> c) {
  return until([c = std::move(c)] { return !c(); });
}
// Waits for a routine started elsewhere (by handle) to end.
inline Awaitable routine(RoutineHandle h) { return {WaitKind::Routine, 0, {}, h}; }

}  // namespace wait
}  // namespace rh
