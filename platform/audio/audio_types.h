#pragma once
// Registration of the audio components, and the run's audio services in one
// bundle for the app and tests.
#include <filesystem>
#include <memory>

#include "platform/audio/audio_system.h"
#include "platform/audio/clip_library.h"
#include "platform/core/type_info.h"

namespace rh {

void registerAudioTypes(Registry& registry = Registry::instance());

// The clip library (assetsDir/audio) and the audio system, installed as the
// engine services ClipLibrary and AudioSystem; the clip ids are added to the
// engine's AssetCatalog when it has one. Removes them again when destroyed.
class AudioModule {
 public:
  AudioModule(Engine& engine, const std::filesystem::path& assetsDir, Mixer* mixer = nullptr);
  ~AudioModule();
  AudioModule(const AudioModule&) = delete;
  AudioModule& operator=(const AudioModule&) = delete;

  ClipLibrary& clips() { return clips_; }
  AudioSystem& system() { return *system_; }

 private:
  Engine& engine_;
  ClipLibrary clips_;
  std::unique_ptr<AudioSystem> system_;
};

}  // namespace rh
