/*
 * Registers the render component types by name, and ties the texture, material and mesh libraries
 * to the lifetime of one module that offers them as engine services. The catalog is looked up
 * once, during construction, so it has to be an engine service by then for the asset ids to reach
 * it.
 */
#include "platform/render/render_types.h"

#include "platform/data/assets.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderers.h"

namespace rh {

void registerRenderTypes(Registry& registry) {
  registerType<Camera>("Camera", registry);
  registerType<MeshRenderer>("MeshRenderer", registry);
  registerType<SpriteRenderer>("SpriteRenderer", registry);
  registerType<Light>("Light", registry);
  registerType<Projector>("Projector", registry);
  registerType<RenderSettings>("RenderSettings", registry);
  registerType<ParticleSystem>("ParticleSystem", registry);
}

// Members are built in the order the class declares them, so textures_ exists before materials_
// receives its address, and it is destroyed after it.
RenderModule::RenderModule(Engine& engine, const std::filesystem::path& assetsDir)
    : engine_(engine),
      textures_(assetsDir / "textures", &engine.log()),
      materials_(assetsDir / "materials", &textures_, &engine.log()),
      meshes_(assetsDir / "meshes", &engine.log()) {
  engine_.setService<TextureLibrary>(&textures_);
  engine_.setService<MaterialLibrary>(&materials_);
  engine_.setService<MeshLibrary>(&meshes_);
  if (AssetCatalog* catalog = engine_.service<AssetCatalog>()) {
    textures_.registerAssetIds(*catalog);
    materials_.registerAssetIds(*catalog);
    meshes_.registerAssetIds(*catalog);
    meshes_.setCatalog(catalog);
  }
}

RenderModule::~RenderModule() {
  // Each service is cleared only if it is still this module's own; a library installed since by
  // someone else stays in place.
  if (engine_.service<TextureLibrary>() == &textures_) engine_.setService<TextureLibrary>(nullptr);
  if (engine_.service<MaterialLibrary>() == &materials_) engine_.setService<MaterialLibrary>(nullptr);
  if (engine_.service<MeshLibrary>() == &meshes_) engine_.setService<MeshLibrary>(nullptr);
}

}  // namespace rh
