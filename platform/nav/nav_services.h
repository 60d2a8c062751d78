#pragma once
// Builds the navigation mesh as soon as a scene with NavSurfaces has loaded,
// so that the scene's first frame does not pay for it. Make one per engine
// run (the app makes it as a platform layer); it unregisters when destroyed.
//   NavServices nav(engine);
#include "platform/core/engine.h"

namespace rh {

class NavServices final : public EngineSystem {
 public:
  explicit NavServices(Engine& engine);
  ~NavServices() override;
  NavServices(const NavServices&) = delete;
  NavServices& operator=(const NavServices&) = delete;

  void sceneLoaded(Engine& engine) override;

 private:
  Engine& engine_;
};

}  // namespace rh
