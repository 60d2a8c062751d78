#pragma once
// The menu framework's effect and sound helpers, and the sorting-order shift
// for a panel's sprites and canvases.
#include <vector>

#include "framework/singleton.h"
#include "platform/audio/audio_source.h"

namespace rh {

// Shows an effect object for a while: a copy that is destroyed afterwards,
// or the object itself, moved and switched off afterwards. The waits run on
// the particle manager (game time).
class ParticleManager final : public Singleton<ParticleManager> {
 public:
  static constexpr const char* kFullName = "ParticleManager";
  static constexpr const char* kTypeName = kFullName;

  Ref<GameObject> Appreciation;
  Ref<GameObject> LevelCompleted;

  // A missing effect is skipped.
  void ShowParticle(GameObject* current_particle, float lifetime, Vec3 position, bool Instance);

  static void bind(auto& b) {
    b.field("Appreciation", &ParticleManager::Appreciation).field("LevelCompleted", &ParticleManager::LevelCompleted);
  }
};

// Background music on Looper, one-shots on the manager's own audio source,
// and a looping one-shot toggled on OneShotLooper.
class SoundManager final : public Singleton<SoundManager> {
 public:
  static constexpr const char* kFullName = "SoundManager";
  static constexpr const char* kTypeName = kFullName;

  Ref<AudioSource> Looper;
  Ref<AudioSource> OneShotLooper;
  std::vector<ClipId> BGz;
  std::vector<ClipId> Buttons;
  ClipId Swish, LevelCompleted, Sparkle, PackingSound, RailSound, PuffSound, CoinCollect, FlasherSound;

  void PlayBackGround(int index);
  void PlayOneShots(const ClipId& toPlay);
  // No clip, or OneShotLooper already playing: stop it; else play clips on it.
  void PlayToggleForOneShotSloop(const ClipId& clips);

  static void bind(auto& b) {
    b.field("Looper", &SoundManager::Looper)
        .field("OneShotLooper", &SoundManager::OneShotLooper)
        .field("BGz", &SoundManager::BGz)
        .field("Buttons", &SoundManager::Buttons)
        .field("Swish", &SoundManager::Swish)
        .field("LevelCompleted", &SoundManager::LevelCompleted)
        .field("Sparkle", &SoundManager::Sparkle)
        .field("PackingSound", &SoundManager::PackingSound)
        .field("RailSound", &SoundManager::RailSound)
        .field("PuffSound", &SoundManager::PuffSound)
        .field("CoinCollect", &SoundManager::CoinCollect)
        .field("FlasherSound", &SoundManager::FlasherSound);
    b.op("PlayBackGround", &SoundManager::PlayBackGround)
        .op("PlayOneShots", &SoundManager::playOneShotNamed)
        .op("PlayToggleForOneShotSloop", &SoundManager::toggleNamed);
  }

 private:
  void playOneShotNamed(std::string clip) { PlayOneShots(ClipId{clip}); }
  void toggleNamed(std::string clip) { PlayToggleForOneShotSloop(ClipId{clip}); }
};

// On start, shifts the sorting order of every sprite renderer and canvas in
// its object and below (inactive ones too); inHundreds multiplies the
// offsets by 100 first (and keeps the products).
class PanelDepthManager final : public Behaviour {
 public:
  static constexpr const char* kFullName = "PanelDepthManager";
  static constexpr const char* kTypeName = kFullName;

  int SpriteRenderer_Depth_Offset = 0;
  int Canvas_Depth_Offset = 0;
  bool inHundreds = false;

  void onStart() override;

  static void bind(auto& b) {
    b.field("SpriteRenderer_Depth_Offset", &PanelDepthManager::SpriteRenderer_Depth_Offset)
        .field("Canvas_Depth_Offset", &PanelDepthManager::Canvas_Depth_Offset)
        .field("inHundreds", &PanelDepthManager::inHundreds);
  }
};

}  // namespace rh
