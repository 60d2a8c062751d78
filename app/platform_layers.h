#pragma once
// Every platform layer of one application run (render data, audio, UI, ...),
// made after the run's core services and before its parts, which may
// replace the layers' services (a desktop part installs its Mixer).
#include <filesystem>
#include <memory>

namespace rh {

class Engine;
class HeadlessMixer;

class PlatformLayers {
 public:
  PlatformLayers(Engine& engine, const std::filesystem::path& assetsDir);
  ~PlatformLayers();
  PlatformLayers(const PlatformLayers&) = delete;
  PlatformLayers& operator=(const PlatformLayers&) = delete;

  // What the headless run played (unused when a desktop mixer is installed).
  HeadlessMixer& headlessMixer();

 private:
  struct Layers;
  std::unique_ptr<Layers> layers_;
};

}  // namespace rh
