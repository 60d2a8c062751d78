/*
 * Builds the starting layer matrix, in which every layer meets every layer.
 */
#include "platform/physics/physics_types.h"

namespace rh {

LayerMatrix defaultLayerMatrix() {
  LayerMatrix m{};
  m.fill(kAllLayers);
  return m;
}

}  // namespace rh
