// The behaviours of this folder, one line each.
#include "menu/panel_switch.h"
#include "platform/data/binding.h"

namespace rh {

void registerMenuTypes(Registry& r) {
  registerType<PanelSwitch>(r);
  (void)r;
}

}  // namespace rh
