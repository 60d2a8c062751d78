#pragma once
// The input state game code reads: keys by name, the pointer (mouse), touches
// and named axes. Backends, automation and tests queue events at any time; the
// engine applies the queue once a frame at the input step (`beginFrame`), so
// every read during one frame sees the same state.
//
// Rules:
// - Events apply in the order queued. Held state is the last event's.
// - "Down this frame" = at least one up-to-down change during this frame's
//   events; "up this frame" = at least one down-to-up change. A press and a
//   release within one frame therefore read down and up this frame and not
//   held; a down for something already held (key repeat) is no new press.
// - Positions are screen pixels, origin at the bottom left (backends flip
//   window coordinates). The first pointer position after start or reset()
//   moves nothing; later moves add to this frame's pointer movement.
// - Touches: a touch shows Began for one frame, then Moved (position changed
//   this frame) or Stationary, then Ended or Canceled for one frame, then it is
//   gone. Several moves in a frame add up. An end queued in the frame of its
//   touch's Began, and events for an id whose touch ended this frame, wait for
//   the next frame, so no Began or Ended is ever lost.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace rh {

class Log;

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

const char* touchPhaseName(TouchPhase phase);

struct Touch {
  int id = 0;
  Vec2 position{0, 0};  // pixels, origin bottom left
  Vec2 delta{0, 0};     // position change this frame, pixels
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static constexpr int kButtonCount = 3;               // 0 left, 1 right, 2 middle
  static constexpr float kMouseAxisSensitivity = 0.1f;  // "Mouse X"/"Mouse Y" per pixel moved
  static constexpr int kMouseTouchId = -1;              // id of the touch the mouse acts as (reserved)

  // Unknown axis names and out-of-range buttons are reported to `log`, once per name.
  explicit Input(Log& log);

  // ---- events (any time; applied at the next beginFrame) ----
  void queueKey(std::string name, bool down);
  void queuePointerMove(Vec2 position);
  void queuePointerButton(int button, bool down);
  void queueWheel(float delta);
  void queueTouch(int id, Vec2 position, TouchPhase phase);
  // A device axis (a gamepad stick or trigger, e.g. "Gamepad LeftX"): the
  // value, clamped to -1..1, holds until the next one. Non-finite values are refused.
  void queueAxis(std::string name, float value);

  // ---- engine side ----
  // Applies the queued events and computes this frame's edges and movement.
  void beginFrame();
  // Back to the start state for a new run: nothing held, no touches, empty
  // queue, warnings forgotten. The setMouseAsTouch choice (a backend setting) stays.
  void reset();

  // ---- reads ----
  bool getKey(std::string_view name) const;      // held
  bool getKeyDown(std::string_view name) const;  // pressed this frame
  bool getKeyUp(std::string_view name) const;    // released this frame

  bool getMouseButton(int button) const;
  bool getMouseButtonDown(int button) const;
  bool getMouseButtonUp(int button) const;
  Vec2 pointerPosition() const { return pointerPosition_; }
  Vec2 pointerDelta() const { return pointerDelta_; }  // pixels moved this frame
  float scrollDelta() const { return wheel_; }         // wheel movement this frame

  // "Mouse X", "Mouse Y": pointer movement this frame × kMouseAxisSensitivity
  // (up is positive); "Mouse ScrollWheel": wheel movement this frame; device
  // axes given with queueAxis: their last value. Any other name reads 0 and
  // logs one warning per name.
  float getAxis(std::string_view name) const;

  int touchCount() const { return int(touches_.size()); }
  // 0 <= i < touchCount(), in the order the touches began.
  const Touch& touch(int i) const { return touches_.at(size_t(i)); }
  const std::vector<Touch>& touches() const { return touches_; }

  // When on, pointer button 0 also acts as the touch kMouseTouchId: Began on
  // press, Moved while held, Ended on release. Turning it off while that touch
  // is live cancels it at the next frame.
  void setMouseAsTouch(bool on) { mouseAsTouch_ = on; }
  bool mouseAsTouch() const { return mouseAsTouch_; }

 private:
  struct Edge {
    bool held = false, down = false, up = false;
    void apply(bool pressed);
  };
  // One queued event; the fields a kind does not use keep their defaults.
  // (A plain struct rather than a std::variant: GCC 12 reports false
  // "maybe uninitialized" warnings for a variant holding a string.)
  struct Event {
    enum class Kind : uint8_t { Key, PointerMove, PointerButton, Wheel, Touch, Axis };
    Kind kind = Kind::Key;
    std::string key;                       // Key, Axis: the name
    Vec2 position{0, 0};                   // PointerMove, Touch
    int number = 0;                        // PointerButton: button; Touch: id
    bool down = false;                     // Key, PointerButton
    float wheel = 0;                       // Wheel; Axis: the value
    TouchPhase phase = TouchPhase::Began;  // Touch
  };
  struct TouchEvent {
    int id;
    Vec2 position;
    TouchPhase phase;
  };

  void apply(const Event& e);
  void applyKey(const std::string& name, bool down);
  void applyPointerMove(Vec2 position);
  void applyPointerButton(int button, bool down);
  void apply(const TouchEvent& e);
  Touch* liveTouch(int id);
  bool endedThisFrame(int id) const;
  void warnOnce(std::string message) const;

  Log* log_;
  std::vector<Event> queue_;
  std::vector<Event> applying_;       // the queue being applied (kept for its capacity)
  std::vector<TouchEvent> deferred_;  // touch events held over to the next frame
  std::vector<int> deferredIds_;      // ids being held over during beginFrame

  std::map<std::string, Edge, std::less<>> keys_;
  std::map<std::string, float, std::less<>> axes_;
  Edge buttons_[kButtonCount];
  Vec2 pointerPosition_{0, 0};
  Vec2 pointerDelta_{0, 0};
  bool pointerKnown_ = false;
  float wheel_ = 0;

  std::vector<Touch> touches_;
  bool mouseAsTouch_ = false;

  // Names already warned about: a diagnostic cache, not input state.
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace rh
