/*
 * Turns a texture id into a GPU texture on first request and keeps the outcome, success or
 * failure, in one map until it is cleared.
 */
#include "backends/desktop/gpu_textures.h"

#include "platform/core/engine.h"
#include "platform/render/texture.h"

namespace rh {

const GpuTexture* GpuTextures::get(Engine& engine, std::string_view id) {
  if (id.empty()) return nullptr;
  if (auto it = textures_.find(id); it != textures_.end()) return it->second.texture ? &it->second : nullptr;
  // The entry goes in before the lookup, so an id that fails below stays as an empty texture and
  // later calls stop at the find above.
  GpuTexture& t = textures_[std::string(id)];
  TextureLibrary* library = engine.service<TextureLibrary>();
  const TextureData* data = library ? library->get(id) : nullptr;
  if (!data || data->width <= 0 || data->height <= 0 ||
      data->rgba.size() != size_t(data->width) * size_t(data->height) * 4)
    return nullptr;
  t.texture.create(data->width, data->height, 4, data->rgba.data(), data->filter == TextureFilter::Bilinear,
                   data->wrap == TextureWrap::Repeat, /*mipmaps=*/true);
  t.pixelSize = {float(data->width), float(data->height)};
  t.pixelsPerUnit = data->pixelsPerUnit;
  ++uploads_;
  return &t;
}

}  // namespace rh
