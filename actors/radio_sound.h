#pragma once
// The cab radio: starting it pauses the game music; each press of the radio
// button (ChangeSound) pauses the music again and plays the next clip of the
// playlist on the radio's own sound source. `index` starts at 0 and moves
// before playing, so the first press plays clip 1 and a single clip repeats.
// Clips play only when "Sound Status" is "True".
#include <algorithm>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/behaviour.h"
#include "progress/keys.h"

namespace rh {

class RadioSound final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "RadioSound";
  Ref<AudioSource> GameBGAudioSource;  // the level's music
  std::vector<ClipId> _clips;
  int index = 0;                       // the clip last played

  void onStart() override { pauseMusic(); }
  void ChangeSound() {
    pauseMusic();
    if (_clips.empty()) return;  // nothing to tune to
    index = int((size_t(std::max(index, 0)) + 1) % _clips.size());
    AudioSource* radio = getComponent<AudioSource>();
    if (!radio || Keys::SoundStatus.get() != "True") return;
    radio->clip = _clips[size_t(index)];
    radio->play();
  }

  static void bind(auto& b) {
    b.field("GameBGAudioSource", &RadioSound::GameBGAudioSource)
        .field("_clips", &RadioSound::_clips)
        .field("index", &RadioSound::index, checkNonNegative);
    b.op("ChangeSound", &RadioSound::ChangeSound);
  }

 private:
  void pauseMusic() {
    if (AudioSource* music = GameBGAudioSource.get()) music->pause();
  }
};

}  // namespace rh
