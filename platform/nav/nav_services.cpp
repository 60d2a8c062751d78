#include "platform/nav/nav_services.h"

#include "platform/core/world.h"
#include "platform/nav/nav_mesh.h"

namespace rh {

NavServices::NavServices(Engine& engine) : engine_(engine) { engine.addSystem(this); }

NavServices::~NavServices() { engine_.removeSystem(this); }

void NavServices::sceneLoaded(Engine& engine) {
  // Only for a scene with surfaces: one without them gets no warning.
  NavWorld* nav = NavWorld::find(engine);
  if (!nav) return;
  for (NavSurface* surface : engine.world().findAll<NavSurface>())
    if (surface->isRunning()) {
      nav->ensureBuilt();
      return;
    }
}

}  // namespace rh
