#pragma once
// Registration of the render components, and the run's render libraries in
// one bundle for the app and tests.
#include <filesystem>

#include "platform/core/engine.h"
#include "platform/core/type_info.h"
#include "platform/render/material.h"
#include "platform/render/mesh_library.h"
#include "platform/render/texture.h"

namespace rh {

void registerRenderTypes(Registry& registry = Registry::instance());

// The texture, material and mesh libraries of assetsDir (textures/,
// materials/, meshes/), installed as engine services; their ids are added to
// the engine's AssetCatalog when it has one (and meshes added later too).
// Removes the services again when destroyed.
class RenderModule {
 public:
  RenderModule(Engine& engine, const std::filesystem::path& assetsDir);
  ~RenderModule();
  RenderModule(const RenderModule&) = delete;
  RenderModule& operator=(const RenderModule&) = delete;

  TextureLibrary& textures() { return textures_; }
  MaterialLibrary& materials() { return materials_; }
  MeshLibrary& meshes() { return meshes_; }

 private:
  Engine& engine_;
  TextureLibrary textures_;
  MaterialLibrary materials_;
  MeshLibrary meshes_;
};

}  // namespace rh
