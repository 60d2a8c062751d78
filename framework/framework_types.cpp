// The behaviours of this folder, one line each (registered under their
// short names; see docs/framework.md).
#include "framework/coroutine_handler.h"
#include "framework/effects.h"
#include "framework/event_log.h"
#include "framework/example_menus.h"
#include "framework/menu_manager.h"
#include "platform/data/binding.h"

namespace rh {

void registerFrameworkTypes(Registry& r) {
  registerType<Pavo::ROL>(r);
  registerType<Pavo::CoroutineHandler>(r);
  registerType<Pv_Logger::LogSettings>(r);
  registerType<GameManager>(r);
  registerType<BaseMenu>(r);
  registerType<MainMenuScene, BaseMenu>(r);
  registerType<SelectionScene, BaseMenu>(r);
  registerType<Gameplay, BaseMenu>(r);
  registerType<DummyScene, BaseMenu>(r);
  registerType<MenuManager>(r);
  registerType<ParticleManager>(r);
  registerType<SoundManager>(r);
  registerType<PanelDepthManager>(r);
  registerType<FrameworkDemoButton>(r);
}

}  // namespace rh
