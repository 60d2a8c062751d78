#pragma once
// Objects put at a distance along a named spline ("placeAlong" in scene
// files). The loader only records the requests; the path package installs a
// resolver that turns them into poses. The queue is a service on the engine:
// engine.service<PlacementQueue>().
#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace rh {

class Log;

struct PlacementRequest {
  Ref<GameObject> object;        // the object to place
  std::string spline;            // path of the spline's object in the world ("Track/Main")
  float distance = 0;            // world units along the spline from its start
  Vec3 offset{0, 0, 0};          // world units in the spline's frame there: x right, y up, z along
  bool align = true;             // turn the object to the spline's direction
  std::string where;             // "scenes/level.json: Track/Pole3", for messages
  Ref<GameObject> splineObject;  // the spline's object, resolved when the scene loaded
};

class PlacementQueue {
 public:
  // Returns false with `err` when the request cannot be met (no spline
  // component, distance past the end...).
  using Resolver = std::function<bool(PlacementRequest&, std::string& err)>;

  void setResolver(Resolver resolver) { resolver_ = std::move(resolver); }
  bool hasResolver() const { return bool(resolver_); }

  void push(PlacementRequest request) { pending_.push_back(std::move(request)); }
  // Hands every pending request to the resolver; a failed one is logged with
  // its `where` and dropped, one whose object is gone is dropped quietly.
  // Without a resolver the requests stay queued. Returns how many were placed.
  size_t resolvePending(Log& log);

  const std::vector<PlacementRequest>& pending() const { return pending_; }
  void clear() { pending_.clear(); }

 private:
  Resolver resolver_;
  std::vector<PlacementRequest> pending_;
};

}  // namespace rh
