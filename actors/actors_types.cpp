// The behaviours of this folder, one line each.
#include "actors/lamp_blinker.h"
#include "platform/data/binding.h"

namespace rh {

void registerActorsTypes(Registry& r) {
  registerType<LampBlinker>(r);
}

}  // namespace rh
