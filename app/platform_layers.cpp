#include "app/platform_layers.h"

#include "backends/headless/headless_mixer.h"
#include "platform/audio/audio_types.h"
#include "platform/core/engine.h"
#include "platform/nav/nav_services.h"
#include "platform/path/path_package.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_types.h"
#include "platform/sdk/sdk_layer.h"
#include "platform/ui/ui_layer.h"

namespace rh {

// Members in build order; they come down in reverse. Parts made after the
// layers (a desktop window, test fakes) may replace their services.
struct PlatformLayers::Layers {
  Engine& engine;
  HeadlessMixer headlessMixer;
  RenderModule render;
  PhysicsWorld physics;
  Physics2DWorld physics2d;
  AudioModule audio;
  UiLayer ui;
  PathServices path;
  NavServices nav;
  SdkLayer sdk;  // last: it reads the device and answers through the engine's services

  Layers(Engine& e, const std::filesystem::path& assets)
      : engine(e),
        headlessMixer(&e.clock()),
        render(e, assets),
        physics(e),
        physics2d(e),
        audio(e, assets, &headlessMixer),
        ui(e),
        path(e),
        nav(e),
        sdk(e, assets, e.seed()) {
    e.setService<HeadlessMixer>(&headlessMixer);
    // Mesh colliders take their triangles from the render layer's meshes.
    physics.setMeshSource([this](std::string_view id, MeshShapeData& out) {
      const MeshData* m = render.meshes().get(id);
      if (!m) return false;
      out.vertices = m->positions;
      out.indices = m->indices;
      return true;
    });
  }
  ~Layers() {
    if (engine.service<HeadlessMixer>() == &headlessMixer) engine.setService<HeadlessMixer>(nullptr);
  }
};

PlatformLayers::PlatformLayers(Engine& engine, const std::filesystem::path& assetsDir)
    : layers_(std::make_unique<Layers>(engine, assetsDir)) {}

PlatformLayers::~PlatformLayers() = default;

HeadlessMixer& PlatformLayers::headlessMixer() { return layers_->headlessMixer; }

}  // namespace rh
