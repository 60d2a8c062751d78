#include "platform/data/placement.h"

#include "platform/core/log.h"

namespace rh {

size_t PlacementQueue::resolvePending(Log& log) {
  if (!resolver_) return 0;
  // The resolver may queue more (a placed prefab with placements of its own).
  std::vector<PlacementRequest> work;
  work.swap(pending_);
  size_t placed = 0;
  for (PlacementRequest& r : work) {
    if (!r.object) continue;
    std::string err;
    if (resolver_(r, err)) ++placed;
    else log.error(r.where + ": placeAlong: " + (err.empty() ? std::string("could not be placed") : err));
  }
  return placed;
}

}  // namespace rh
