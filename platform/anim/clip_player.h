#pragma once
// The legacy clip player: a list of named clip states (length, wrap mode,
// speed), one of which plays at a time in scaled time. A state that does not
// loop ends at its length; the desktop backend samples the pose of the
// playing state at time().
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/per_instance.h"
#include "platform/data/binding.h"

namespace rh {

enum class WrapMode { Once, Loop, PingPong, ClampForever };

template <>
struct EnumTraits<WrapMode> {
  static constexpr std::pair<const char*, WrapMode> names[] = {{"Once", WrapMode::Once},
                                                               {"Loop", WrapMode::Loop},
                                                               {"PingPong", WrapMode::PingPong},
                                                               {"ClampForever", WrapMode::ClampForever}};
};

struct ClipState {
  std::string name;
  float length = 1;               // s at speed 1
  WrapMode wrapMode = WrapMode::Once;
  float speed = 1;                // multiplies the scaled frame time

  static void bind(RecordBinder<ClipState>& b) {
    b.field("name", &ClipState::name).field("length", &ClipState::length);
    b.field("wrapMode", &ClipState::wrapMode).field("speed", &ClipState::speed);
  }
};

class ClipPlayer final : public Behaviour {
 public:
  std::vector<ClipState> clips;   // the states, by name
  std::string clip;               // the default state: play() without a name, and playAutomatically
  bool playAutomatically = true;  // play `clip` whenever the player becomes enabled and active

  // Plays the state from its start, unless it is the one already playing
  // (calling play(name) every frame keeps it going). False (and a warning)
  // for an unknown name.
  bool play(std::string_view name);
  bool play() { return play(clip); }
  void stop();
  bool isPlaying() const { return playing_->index >= 0; }
  bool isPlaying(std::string_view name) const;

  // The state with this name, to change its wrap mode or speed; nullptr when none.
  ClipState* state(std::string_view name);
  // The playing state's name ("" when none) and its time in seconds (ping-pong folded back).
  std::string_view playingName() const;
  double time() const;
  double normalizedTime() const;

  void onEnable() override;
  void onDisable() override;
  void onFrame() override;

  static void bind(Binder<ClipPlayer>& b);

 private:
  void playOp(std::string name) { play(name); }
  int indexOf(std::string_view name) const;

  struct Playing {
    int index = -1;
    double time = 0;  // s since the state started, at its speed
  };
  PerInstance<Playing> playing_;
};

}  // namespace rh
