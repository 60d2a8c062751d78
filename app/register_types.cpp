#include "app/register_types.h"

#include "platform/data/binding.h"

namespace rh {

void registerAllTypes() {
  Registry& r = Registry::instance();
  registerCoreTypes(r);
}

}  // namespace rh
