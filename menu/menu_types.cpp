// The behaviours of this folder, one line each.
#include "platform/data/binding.h"

namespace rh {

void registerMenuTypes(Registry& r) {
  (void)r;
}

}  // namespace rh
