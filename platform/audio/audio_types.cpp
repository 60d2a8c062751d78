/*
 * Registers the audio component type and ties the lifetime of the clip library and the audio
 * system to one object.
 */
#include "platform/audio/audio_types.h"

#include "platform/audio/audio_source.h"
#include "platform/data/assets.h"

namespace rh {

void registerAudioTypes(Registry& registry) { registerType<AudioSource>("AudioSource", registry); }

AudioModule::AudioModule(Engine& engine, const std::filesystem::path& assetsDir, Mixer* mixer)
    : engine_(engine), clips_(assetsDir / "audio", &engine.log()) {
  engine_.setService<ClipLibrary>(&clips_);
  if (AssetCatalog* catalog = engine_.service<AssetCatalog>()) clips_.registerAssetIds(*catalog);
  system_ = std::make_unique<AudioSystem>(engine_, clips_, mixer);
}

AudioModule::~AudioModule() {
  // The system refers to clips_, so it stops its voices and unregisters before the library service
  // is withdrawn.
  system_.reset();
  if (engine_.service<ClipLibrary>() == &clips_) engine_.setService<ClipLibrary>(nullptr);
}

}  // namespace rh
