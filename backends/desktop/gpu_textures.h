#pragma once
// The run's generated textures (TextureLibrary) uploaded to the GPU once each,
// by id. An unknown id is looked up (and reported by the library) once, not
// every frame.
#include <map>
#include <string>
#include <string_view>

#include "backends/desktop/gl_util.h"

namespace rh {

class Engine;
struct TextureData;

struct GpuTexture {
  gl::Texture texture;
  Vec2 pixelSize{0, 0};     // width, height in pixels
  float pixelsPerUnit = 100;
};

class GpuTextures {
 public:
  // nullptr for an empty id, an id the library does not have, or no library.
  const GpuTexture* get(Engine& engine, std::string_view id);
  // Drops everything (the old run's library goes away with it).
  void clear() { textures_.clear(); }
  size_t size() const { return textures_.size(); }
  uint64_t uploads() const { return uploads_; }

 private:
  std::map<std::string, GpuTexture, std::less<>> textures_;  // empty texture = missing
  uint64_t uploads_ = 0;
};

}  // namespace rh
