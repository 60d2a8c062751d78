/*
 * Turns queued key, pointer, wheel, axis and touch events into one stable picture per frame. The
 * queue methods only append; beginFrame clears the last frame's edges and movement, drops finished
 * touches, replays held-over touch events and then applies the queue in order. Pointer events can
 * also feed the touch path, when the mouse acts as a touch. Touch events that would hide a phase
 * go to a deferred list, which the next beginFrame replays first. The getters read the resulting
 * state and change none of it, apart from remembering which warnings were logged.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace rh {

const char* touchPhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "Began";
    case TouchPhase::Moved: return "Moved";
    case TouchPhase::Stationary: return "Stationary";
    case TouchPhase::Ended: return "Ended";
    case TouchPhase::Canceled: return "Canceled";
  }
  // Reached only by a value outside the enum, since each enumerator returns above.
  return "Began";
}

namespace {
bool isEnd(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }
}  // namespace

// The flags are only ever set here and cleared by beginFrame, so they add up over a frame: press
// then release from rest leaves down and up true and held false.
void Input::Edge::apply(bool pressed) {
  if (pressed && !held) down = true;
  if (!pressed && held) up = true;
  held = pressed;
}

Input::Input(Log& log) : log_(&log) {}

void Input::queueKey(std::string name, bool down) {
  Event e;
  e.kind = Event::Kind::Key;
  e.key = std::move(name);
  e.down = down;
  queue_.push_back(std::move(e));
}

void Input::queuePointerMove(Vec2 position) {
  Event e;
  e.kind = Event::Kind::PointerMove;
  e.position = position;
  queue_.push_back(std::move(e));
}

void Input::queuePointerButton(int button, bool down) {
  Event e;
  e.kind = Event::Kind::PointerButton;
  e.number = button;
  e.down = down;
  queue_.push_back(std::move(e));
}

void Input::queueWheel(float delta) {
  Event e;
  e.kind = Event::Kind::Wheel;
  e.wheel = delta;
  queue_.push_back(std::move(e));
}

void Input::queueAxis(std::string name, float value) {
  // Must come before the clamp, which would let a NaN through into axes_.
  if (!std::isfinite(value)) {
    log_->error("Input: refused a non-finite value for axis \"" + name + "\"");
    return;
  }
  Event e;
  e.kind = Event::Kind::Axis;
  e.key = std::move(name);
  e.wheel = std::clamp(value, -1.0f, 1.0f);
  queue_.push_back(std::move(e));
}

void Input::queueTouch(int id, Vec2 position, TouchPhase phase) {
  Event e;
  e.kind = Event::Kind::Touch;
  e.number = id;
  e.position = position;
  e.phase = phase;
  queue_.push_back(std::move(e));
}

void Input::beginFrame() {
  // Only the edges are cleared; held carries over until an event changes it.
  for (auto& [name, edge] : keys_) edge.down = edge.up = false;
  for (Edge& b : buttons_) b.down = b.up = false;
  pointerDelta_ = {0, 0};
  wheel_ = 0;

  // Ended touches have been visible for their one frame. They go before the replay below, so a
  // held-over Began with the same id finds it free.
  std::erase_if(touches_, [](const Touch& t) { return isEnd(t.phase); });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.delta = {0, 0};
  }

  // Held-over touch events came before anything queued since.
  const std::vector<TouchEvent> carried = std::move(deferred_);
  // Both lists must be empty before the replay, because apply may defer again. Began, Ended,
  // Began, Ended for one id in one frame take four frames: each frame applies one event and holds
  // back the rest in order.
  deferred_.clear();
  deferredIds_.clear();
  for (const TouchEvent& e : carried) apply(e);

  if (!mouseAsTouch_)
    if (const Touch* t = liveTouch(kMouseTouchId))
      apply(TouchEvent{kMouseTouchId, t->position, TouchPhase::Canceled});

  // queue_ takes over the empty buffer and its capacity, so the two vectors trade storage from
  // frame to frame without fresh allocations.
  applying_.swap(queue_);
  for (const Event& e : applying_) apply(e);
  applying_.clear();
}

void Input::reset() {
  queue_.clear();
  applying_.clear();
  deferred_.clear();
  deferredIds_.clear();
  keys_.clear();
  axes_.clear();
  for (Edge& b : buttons_) b = Edge{};
  pointerPosition_ = pointerDelta_ = {0, 0};
  pointerKnown_ = false;
  wheel_ = 0;
  touches_.clear();
  warned_.clear();
}

void Input::apply(const Event& e) {
  switch (e.kind) {
    case Event::Kind::Key: return applyKey(e.key, e.down);
    case Event::Kind::PointerMove: return applyPointerMove(e.position);
    case Event::Kind::PointerButton: return applyPointerButton(e.number, e.down);
    case Event::Kind::Wheel: wheel_ += e.wheel; return;
    case Event::Kind::Touch: return apply(TouchEvent{e.number, e.position, e.phase});
    case Event::Kind::Axis: axes_[e.key] = e.wheel; return;
  }
}

void Input::applyKey(const std::string& name, bool down) {
  auto it = keys_.find(name);
  if (it == keys_.end()) it = keys_.emplace(name, Edge{}).first;
  it->second.apply(down);
}

void Input::applyPointerMove(Vec2 position) {
  // Without this check the first known position would read as a jump from (0, 0).
  if (pointerKnown_) pointerDelta_ += position - pointerPosition_;
  pointerPosition_ = position;
  pointerKnown_ = true;
  if (mouseAsTouch_ && buttons_[0].held) apply(TouchEvent{kMouseTouchId, position, TouchPhase::Moved});
}

void Input::applyPointerButton(int button, bool down) {
  if (button < 0 || button >= kButtonCount) {
    warnOnce("Input: pointer button " + std::to_string(button) + " is out of range 0.." +
             std::to_string(kButtonCount - 1) + "; ignored");
    return;
  }
  Edge& b = buttons_[button];
  const bool wasHeld = b.held;
  b.apply(down);
  // Only a real change of the button makes a touch event, so a repeated press sends no second
  // Began. If the option is turned on during a press, moves and the release find no live touch and
  // are dropped; the next press starts one.
  if (button == 0 && mouseAsTouch_ && wasHeld != down)
    apply(TouchEvent{kMouseTouchId, pointerPosition_, down ? TouchPhase::Began : TouchPhase::Ended});
}

void Input::apply(const TouchEvent& e) {
  const auto defer = [&] {
    if (std::find(deferredIds_.begin(), deferredIds_.end(), e.id) == deferredIds_.end())
      deferredIds_.push_back(e.id);
    deferred_.push_back(e);
  };
  // Once one event of an id waits, the later ones wait behind it.
  if (std::find(deferredIds_.begin(), deferredIds_.end(), e.id) != deferredIds_.end()) return defer();

  Touch* t = liveTouch(e.id);
  const auto moveTo = [&](Touch& touch) {
    // Only Stationary turns into Moved, so a touch that moves in its first frame still shows
    // Began. Moves from x 10 to 15 and back to 10 leave a delta of 0 but the phase Moved.
    if (e.position != touch.position && touch.phase == TouchPhase::Stationary) touch.phase = TouchPhase::Moved;
    touch.delta += e.position - touch.position;
    touch.position = e.position;
  };
  switch (e.phase) {
    case TouchPhase::Began:
      if (t) return moveTo(*t);  // a repeated Began: the touch is already down
      // Adding the touch now would put two entries with the same id in touches_ for this frame.
      if (endedThisFrame(e.id)) return defer();
      touches_.push_back(Touch{e.id, e.position, {0, 0}, TouchPhase::Began});
      return;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      if (t) moveTo(*t);  // a move of no live touch is dropped: no touch without a Began
      return;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (!t) return;
      // Overwriting the phase now would lose the Began before game code could read it.
      if (t->phase == TouchPhase::Began) return defer();
      // The final position counts towards this frame's delta; the end phase is set afterwards so
      // that it replaces any Moved set here.
      moveTo(*t);
      t->phase = e.phase;
      return;
  }
}

// Skips ended touches, which stay listed until the next beginFrame. The pointer is valid only
// until touches_ next grows or shrinks.
Touch* Input::liveTouch(int id) {
  for (Touch& t : touches_)
    if (t.id == id && !isEnd(t.phase)) return &t;
  return nullptr;
}

bool Input::endedThisFrame(int id) const {
  return std::any_of(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id && isEnd(t.phase); });
}

bool Input::getKey(std::string_view name) const {
  // A key that never had an event has no entry and reads false; the lookup adds none.
  const auto it = keys_.find(name);
  return it != keys_.end() && it->second.held;
}
bool Input::getKeyDown(std::string_view name) const {
  const auto it = keys_.find(name);
  return it != keys_.end() && it->second.down;
}
bool Input::getKeyUp(std::string_view name) const {
  const auto it = keys_.find(name);
  return it != keys_.end() && it->second.up;
}

bool Input::getMouseButton(int button) const {
  return button >= 0 && button < kButtonCount && buttons_[button].held;
}
bool Input::getMouseButtonDown(int button) const {
  return button >= 0 && button < kButtonCount && buttons_[button].down;
}
bool Input::getMouseButtonUp(int button) const {
  return button >= 0 && button < kButtonCount && buttons_[button].up;
}

float Input::getAxis(std::string_view name) const {
  // The mouse names are matched before axes_, so a queued axis with one of these names is never
  // read. A move of 30 pixels to the right reads as 3.
  if (name == "Mouse X") return pointerDelta_.x * kMouseAxisSensitivity;
  if (name == "Mouse Y") return pointerDelta_.y * kMouseAxisSensitivity;
  if (name == "Mouse ScrollWheel") return wheel_;
  if (auto it = axes_.find(name); it != axes_.end()) return it->second;
  warnOnce("Input: unknown axis \"" + std::string(name) + "\" reads 0");
  return 0;
}

void Input::warnOnce(std::string message) const {
  // The whole message is the key, so each bad name or button number is logged once until reset
  // empties the set.
  if (warned_.insert(message).second) log_->warning(message);
}

}  // namespace rh
