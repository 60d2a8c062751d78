/*
 * Tracks which clip state is playing and how long it has run, without posing anything. play, stop
 * and onFrame change the shared playing_ record, an index into clips (-1 for none) with an
 * unwrapped time; time and normalizedTime fold that through the wrap mode on request.
 */
#include "platform/anim/clip_player.h"

#include <cmath>

#include "platform/core/engine.h"

namespace rh {

int ClipPlayer::indexOf(std::string_view name) const {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) return int(i);
  return -1;
}

// Points into clips, so the result is valid only until that list is resized or replaced.
ClipState* ClipPlayer::state(std::string_view name) {
  const int i = indexOf(name);
  return i < 0 ? nullptr : &clips[size_t(i)];
}

bool ClipPlayer::play(std::string_view name) {
  const int i = indexOf(name);
  if (i < 0) {
    engine().log().warning("ClipPlayer on '" + path() + "': no clip state '" + std::string(name) + "'");
    return false;
  }
  // Playing the current state again does not rewind it; call stop first to restart.
  if (playing_->index == i) return true;
  playing_->index = i;
  playing_->time = 0;
  return true;
}

void ClipPlayer::stop() {
  playing_->index = -1;
  playing_->time = 0;
}

bool ClipPlayer::isPlaying(std::string_view name) const {
  return playing_->index >= 0 && clips[size_t(playing_->index)].name == name;
}

std::string_view ClipPlayer::playingName() const {
  return playing_->index >= 0 ? std::string_view(clips[size_t(playing_->index)].name) : std::string_view();
}

double ClipPlayer::time() const {
  if (playing_->index < 0) return 0;
  const ClipState& s = clips[size_t(playing_->index)];
  const double len = s.length;
  if (len <= 0) return 0;
  switch (s.wrapMode) {
    case WrapMode::Once:
    case WrapMode::ClampForever: return std::min(playing_->time, len);
    case WrapMode::Loop: return std::fmod(playing_->time, len);
    case WrapMode::PingPong: {
      // With length 2 and 3 s played, t is 3 and the result 4 - 3 = 1, on the way back.
      const double t = std::fmod(playing_->time, 2 * len);
      return t <= len ? t : 2 * len - t;
    }
  }
  return 0;
}

double ClipPlayer::normalizedTime() const {
  if (playing_->index < 0 || clips[size_t(playing_->index)].length <= 0) return 0;
  return time() / clips[size_t(playing_->index)].length;
}

void ClipPlayer::onEnable() {
  if (playAutomatically && !clip.empty()) play(clip);
}

void ClipPlayer::onDisable() { stop(); }

void ClipPlayer::onFrame() {
  if (playing_->index < 0) return;
  // The state list may have been replaced (automation, scene data) while playing.
  if (size_t(playing_->index) >= clips.size()) return stop();
  const ClipState& s = clips[size_t(playing_->index)];
  // A NaN or infinite speed would spoil the accumulated time for good, so it counts as 0.
  const float speed = std::isfinite(s.speed) ? s.speed : 0.0f;
  // Time keeps growing past the length. Only Once ends by itself; a ClampForever state holds its
  // last moment and still counts as playing.
  playing_->time += double(engine().clock().deltaTime()) * speed;
  // The margin absorbs the rounding of summed frame times (60 frames of 1/60 s end a 1 s state).
  if (s.wrapMode == WrapMode::Once && playing_->time + 1e-6 >= s.length) stop();
}

void ClipPlayer::bind(Binder<ClipPlayer>& b) {
  b.field("clips", &ClipPlayer::clips).field("clip", &ClipPlayer::clip);
  b.field("playAutomatically", &ClipPlayer::playAutomatically);
  b.op("play", &ClipPlayer::playOp).op("stop", &ClipPlayer::stop);
}

}  // namespace rh
