#pragma once
// Tweens for UI and scenery: a scale tween that pulses an object between two
// scales, and a move of the local position to a goal after a delay. Both are
// components (scene data sets them) and can be started from code through the
// functions at the end. They run in scaled time unless told otherwise: frozen
// at time scale 0, three times as fast at 3.
#include "platform/core/per_instance.h"
#include "platform/data/binding.h"

namespace rh {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InOutSine, OutBack };

template <>
struct EnumTraits<Ease> {
  static constexpr std::pair<const char*, Ease> names[] = {
      {"Linear", Ease::Linear},       {"InQuad", Ease::InQuad},         {"OutQuad", Ease::OutQuad},
      {"InOutQuad", Ease::InOutQuad}, {"InCubic", Ease::InCubic},       {"OutCubic", Ease::OutCubic},
      {"InOutCubic", Ease::InOutCubic}, {"InOutSine", Ease::InOutSine}, {"OutBack", Ease::OutBack}};
};

// Eased progress for linear progress t in 0..1 (OutBack overshoots above 1 on the way).
float applyEase(Ease ease, float t);

enum class TweenLoop { Once, Loop, PingPong };

template <>
struct EnumTraits<TweenLoop> {
  static constexpr std::pair<const char*, TweenLoop> names[] = {
      {"Once", TweenLoop::Once}, {"Loop", TweenLoop::Loop}, {"PingPong", TweenLoop::PingPong}};
};

// Scales its object from `from` to `to` over `duration`; enabling starts it
// from `from`, disabling stops it where it is.
class TweenScale final : public Behaviour {
 public:
  Vec3 from{1, 1, 1};
  Vec3 to{1.2f, 1.2f, 1.2f};
  float duration = 1;                    // s for one leg
  float delay = 0;                       // s before the first leg
  TweenLoop loop = TweenLoop::PingPong;  // PingPong: to and back; Loop: restart at `from`
  Ease ease = Ease::Linear;
  bool useUnscaledTime = false;          // run on unscaled time (on at time scale 0)

  // Starts again from `from` (after `delay`).
  void restart();
  // Going (enabled, running, not at the end of a Once tween).
  bool isPlaying() const;

  void onEnable() override { restart(); }
  void onFrame() override;

  static void bind(Binder<TweenScale>& b);

 private:
  struct Progress {
    double elapsed = 0;  // s since restart
    bool done = false;
  };
  PerInstance<Progress> progress_;
};

// Moves its object's local position to `to` (only the axes switched on) over
// `duration`, starting `delay` seconds after play() from wherever the object
// then is.
class TweenMove final : public Behaviour {
 public:
  Vec3 to{0, 0, 0};
  bool moveX = true;
  bool moveY = false;
  bool moveZ = false;
  float duration = 1;        // s of the move
  float delay = 0;           // s before it begins
  Ease ease = Ease::Linear;
  bool useUnscaledTime = false;
  bool playOnEnable = true;  // play() whenever it becomes enabled and active

  void play();
  void stop();
  bool isPlaying() const { return state_->phase != Phase::Idle && isRunning(); }

  void onEnable() override;
  void onDisable() override { stop(); }
  void onFrame() override;

  static void bind(Binder<TweenMove>& b);

 private:
  enum class Phase { Idle, Waiting, Moving };
  struct State {
    Phase phase = Phase::Idle;
    double elapsed = 0;  // s in the current phase
    Vec3 start{0, 0, 0};
  };
  PerInstance<State> state_;
};

// ---- code calls; each reuses a tween of that kind on the object or adds one ----
namespace tween {

// Local x to `x` over `duration` s after `delay` s; restarts a move already under way.
TweenMove& moveLocalX(GameObject& object, float x, float duration, float delay = 0, Ease ease = Ease::Linear);
// Pulses the object's scale between `from` and `to`, `duration` s a leg.
TweenScale& scale(GameObject& object, const Vec3& from, const Vec3& to, float duration,
                  TweenLoop loop = TweenLoop::PingPong, Ease ease = Ease::Linear);
// Stops every tween on the object.
void cancel(GameObject& object);

}  // namespace tween

void registerTweenTypes(Registry& registry = Registry::instance());

}  // namespace rh
