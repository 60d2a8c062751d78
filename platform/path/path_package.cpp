/*
 * Registers the path component types and connects the spline code to a running engine.
 * PathServices installs resolvePlacement on the engine's placement queue, at once resolves the
 * requests already waiting there, and joins the engine as a system so that sceneLoaded can fulfil
 * sweep requests. Its destructor undoes this through the engine reference, so the engine must
 * outlive it.
 */
#include "platform/path/path_package.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/data/binding.h"
#include "platform/data/placement.h"
#include "platform/path/junction_control.h"
#include "platform/path/spline.h"
#include "platform/path/spline_controller.h"
#include "platform/path/track_mesh.h"
#include "platform/path/train_manager.h"

namespace rh {

void registerPathTypes(Registry& r) {
  registerType<Spline>("Spline", r);
  registerType<SplineController>("SplineController", r);
  registerType<JunctionControl>("JunctionControl", r);
  registerType<TrainManager>("TrainManager", r);
  registerType<TrackMesh>("TrackMesh", r);
}

bool resolvePlacement(PlacementRequest& request, std::string& err) {
  GameObject* object = request.object.get();
  GameObject* holder = request.splineObject.get();
  // The direct reference wins; the path is looked up in the current engine's world when that
  // reference gives no object.
  if (!holder && Engine::hasCurrent()) holder = Engine::current().world().findPath(request.spline);
  if (!object) {
    err = "the object is gone";
    return false;
  }
  if (!holder) {
    err = "no object '" + request.spline + "' to hold the spline";
    return false;
  }
  const Spline* spline = holder->getComponent<Spline>();
  if (!spline) {
    err = "'" + request.spline + "' has no Spline";
    return false;
  }
  if (!spline->valid()) {
    err = "the spline '" + request.spline + "' has no curve";
    return false;
  }
  const float len = spline->length();
  // Checked before the range, because ordered comparisons with NaN are false and NaN would pass as
  // on the spline.
  if (!std::isfinite(request.distance) || !isFinite(request.offset)) {
    err = "distance and offset must be finite";
    return false;
  }
  if (!spline->isClosed() && (request.distance < 0 || request.distance > len)) {
    err = "distance " + std::to_string(request.distance) + " is off the spline '" + request.spline +
          "' (open, length " + std::to_string(len) + ")";
    return false;
  }
  const SplineSample s = spline->sampleAt(request.distance);
  const Quat frame = rotationLookingAlong(s.tangent);
  Transform& t = object->transform();
  // The offset turns with the curve even when the object itself is not aligned: its z runs along
  // the tangent.
  const Vec3 position = s.position + frame * request.offset;
  if (request.align) t.setPositionAndRotation(position, frame);
  else t.setPosition(position);
  return true;
}

PathServices::PathServices(Engine& engine) : engine_(engine) {
  queue_ = engine.service<PlacementQueue>();
  if (!queue_) {
    own_ = std::make_unique<PlacementQueue>();
    queue_ = own_.get();
    engine.setService<PlacementQueue>(queue_);
  }
  queue_->setResolver(resolvePlacement);
  // Requests made before the resolver existed.
  queue_->resolvePending(engine.log());
  engine.addSystem(this);
}

void PathServices::sceneLoaded(Engine& engine) { fulfilSweepRequests(engine); }

PathServices::~PathServices() {
  engine_.removeSystem(this);
  // If another queue has been installed since, leave it alone. Otherwise an owned queue is
  // unregistered before own_ frees it, and a borrowed one stays registered but loses the resolver.
  if (engine_.service<PlacementQueue>() != queue_) return;
  if (own_) engine_.setService<PlacementQueue>(nullptr);
  else queue_->setResolver(nullptr);
}

}  // namespace rh
