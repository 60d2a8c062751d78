#include "platform/tween/tween.h"

#include <cmath>
#include <numbers>

#include "platform/core/engine.h"

namespace rh {

float applyEase(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - (1 - t) * (1 - t) * (1 - t);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
    case Ease::InOutSine: return 0.5f * (1 - std::cos(std::numbers::pi_v<float> * t));
    case Ease::OutBack: {
      constexpr float c1 = 1.70158f, c3 = c1 + 1;
      const float u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

namespace {

float frameTime(const Component& c, bool unscaled) {
  const Clock& clock = c.engine().clock();
  return unscaled ? clock.unscaledDeltaTime() : clock.deltaTime();
}

// Non-finite or negative durations are treated as "at once".
double saneSeconds(float s) { return std::isfinite(s) && s > 0 ? double(s) : 0.0; }

Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

}  // namespace

// ---- TweenScale ----

void TweenScale::restart() {
  progress_->elapsed = 0;
  progress_->done = false;
  if (saneSeconds(delay) == 0) transform().setLocalScale(from);
}

bool TweenScale::isPlaying() const { return isRunning() && !progress_->done; }

void TweenScale::onFrame() {
  if (progress_->done) return;
  progress_->elapsed += frameTime(*this, useUnscaledTime);
  const double t = progress_->elapsed - saneSeconds(delay);
  if (t < 0) return;
  const double d = saneSeconds(duration);
  if (d == 0) {
    transform().setLocalScale(to);
    progress_->done = true;
    return;
  }
  const double legs = t / d;
  double p = 0;
  switch (loop) {
    case TweenLoop::Once:
      p = std::min(legs, 1.0);
      progress_->done = legs >= 1;
      break;
    case TweenLoop::Loop: p = legs - std::floor(legs); break;
    case TweenLoop::PingPong: {
      const double k = std::fmod(legs, 2.0);
      p = k <= 1 ? k : 2 - k;
      break;
    }
  }
  transform().setLocalScale(lerp(from, to, applyEase(ease, float(p))));
}

void TweenScale::bind(Binder<TweenScale>& b) {
  b.field("from", &TweenScale::from).field("to", &TweenScale::to).field("duration", &TweenScale::duration);
  b.field("delay", &TweenScale::delay).field("loop", &TweenScale::loop).field("ease", &TweenScale::ease);
  b.field("useUnscaledTime", &TweenScale::useUnscaledTime);
  b.op("restart", &TweenScale::restart);
}

// ---- TweenMove ----

void TweenMove::play() {
  state_->phase = Phase::Waiting;
  state_->elapsed = 0;
}

void TweenMove::stop() { state_->phase = Phase::Idle; }

void TweenMove::onEnable() {
  if (playOnEnable) play();
}

void TweenMove::onFrame() {
  if (state_->phase == Phase::Idle) return;
  state_->elapsed += frameTime(*this, useUnscaledTime);
  if (state_->phase == Phase::Waiting) {
    const double wait = saneSeconds(delay);
    if (state_->elapsed < wait) return;
    state_->phase = Phase::Moving;
    state_->elapsed -= wait;  // the rest of this frame already counts for the move
    state_->start = transform().localPosition();
  }
  const double d = saneSeconds(duration);
  const double p = d == 0 ? 1.0 : std::min(state_->elapsed / d, 1.0);
  const float e = applyEase(ease, float(p));
  Vec3 pos = transform().localPosition();
  if (moveX) pos.x = state_->start.x + (to.x - state_->start.x) * e;
  if (moveY) pos.y = state_->start.y + (to.y - state_->start.y) * e;
  if (moveZ) pos.z = state_->start.z + (to.z - state_->start.z) * e;
  transform().setLocalPosition(pos);
  if (p >= 1) state_->phase = Phase::Idle;
}

void TweenMove::bind(Binder<TweenMove>& b) {
  b.field("to", &TweenMove::to).field("moveX", &TweenMove::moveX).field("moveY", &TweenMove::moveY);
  b.field("moveZ", &TweenMove::moveZ).field("duration", &TweenMove::duration).field("delay", &TweenMove::delay);
  b.field("ease", &TweenMove::ease).field("useUnscaledTime", &TweenMove::useUnscaledTime);
  b.field("playOnEnable", &TweenMove::playOnEnable);
  b.op("play", &TweenMove::play).op("stop", &TweenMove::stop);
}

// ---- code calls ----

namespace tween {

namespace {
template <class T>
T& findOrAdd(GameObject& object) {
  if (T* t = object.getComponent<T>()) return *t;
  return *object.addComponent<T>();
}
}  // namespace

TweenMove& moveLocalX(GameObject& object, float x, float duration, float delay, Ease ease) {
  TweenMove& m = findOrAdd<TweenMove>(object);
  m.to = object.transform().localPosition();
  m.to.x = x;
  m.moveX = true;
  m.moveY = m.moveZ = false;
  m.duration = duration;
  m.delay = delay;
  m.ease = ease;
  m.setEnabled(true);
  m.play();
  return m;
}

TweenScale& scale(GameObject& object, const Vec3& from, const Vec3& to, float duration, TweenLoop loop, Ease ease) {
  TweenScale& s = findOrAdd<TweenScale>(object);
  s.from = from;
  s.to = to;
  s.duration = duration;
  s.delay = 0;
  s.loop = loop;
  s.ease = ease;
  s.setEnabled(true);
  if (s.isRunning()) s.restart();
  return s;
}

void cancel(GameObject& object) {
  for (TweenMove* m : object.getComponents<TweenMove>()) m->stop();
  for (TweenScale* s : object.getComponents<TweenScale>()) s->setEnabled(false);
}

}  // namespace tween

void registerTweenTypes(Registry& registry) {
  registerType<TweenScale>("TweenScale", registry);
  registerType<TweenMove>("TweenMove", registry);
}

}  // namespace rh
