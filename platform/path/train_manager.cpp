/*
 * Keeps a chain of cars behind a locomotive by asking its SplineController for points on the route
 * it took. onEnable finds the locomotive and links it and the cars' own controllers to this train,
 * setup has enough route kept and places the cars once, and placeCars repeats the placing every
 * late frame. setup, syncSpeed and placeCars work from loco_, so they do nothing until onEnable
 * has found a locomotive.
 */
#include "platform/path/train_manager.h"

#include <cmath>

#include "platform/core/engine.h"

namespace rh {

void TrainManager::bind(Binder<TrainManager>& b) {
  b.field("Spline", &TrainManager::Spline)
      .field("Speed", &TrainManager::Speed)
      .field("Locomotive", &TrainManager::Locomotive)
      .field("Cars", &TrainManager::Cars)
      .field("Spacing", &TrainManager::Spacing)
      .field("CarSpacings", &TrainManager::CarSpacings)
      .field("Flag", &TrainManager::Flag);
  b.op("setup", &TrainManager::setup);
}

SplineController* TrainManager::findLocomotive() {
  if (Locomotive) return Locomotive.get();
  return gameObject().getComponentInChildren<SplineController>(true);
}

void TrainManager::onEnable() {
  SplineController* loco = findLocomotive();
  loco_ = loco;
  if (!loco) {
    engine().log().error(gameObject().path() +
                         ": TrainManager.Locomotive: no SplineController to drive the train; the cars stay");
    return;
  }
  loco->setTrain(this);
  // Counts the present Speed as already seen: without a later write, the first syncSpeed takes the
  // locomotive's speed.
  lastSpeed_ = Speed;
  for (const auto& car : Cars)
    if (car)
      if (auto* c = car->getComponent<SplineController>(); c && c != loco) c->setDrivenBy(this);
}

void TrainManager::onDisable() {
  if (SplineController* loco = loco_.get()) loco->setTrain(nullptr);
  for (const auto& car : Cars)
    if (car)
      if (auto* c = car->getComponent<SplineController>()) c->setDrivenBy(nullptr);
}

// Sums the gaps from the front: Spacing 10 and CarSpacings {12, 0} put three cars at 12, 22 and
// 32. An index past the last car gives the last car's offset.
float TrainManager::offsetOf(size_t index) const {
  float total = 0;
  for (size_t i = 0; i <= index && i < Cars.size(); ++i) {
    const float own = i < CarSpacings.size() ? CarSpacings[i] : 0;
    total += own > 0 && std::isfinite(own) ? own : Spacing;
  }
  return total;
}

void TrainManager::syncSpeed() {
  SplineController* loco = loco_.get();
  if (!loco) return;
  // lastSpeed_ tells a write here from a change on the locomotive. If both changed, the value here
  // wins; a non-finite one is overwritten below.
  if (Speed != lastSpeed_ && std::isfinite(Speed)) loco->Speed = Speed;
  Speed = loco->Speed;
  lastSpeed_ = Speed;
}

void TrainManager::setup() {
  SplineController* loco = loco_.get();
  if (!loco) return;
  if (!(Spacing > 0) || !std::isfinite(Spacing)) {
    engine().log().error(gameObject().path() + ": TrainManager.Spacing: " + std::to_string(Spacing) +
                         " is not a positive length; using 10");
    Spacing = 10;
  }
  if (Spline && Spline.get() != loco->Spline.get()) loco->moveTo(Spline.get(), loco->Distance);
  else loco->applyPose();
  // Cars.size() is past the end, so this is the last car's offset plus one Spacing in reserve:
  // three cars at 10 keep 40.
  loco->keepRoute(offsetOf(Cars.size()) + Spacing);
  syncSpeed();
  // Lets a car that still does not fit be reported once more after each setup.
  warnedClamp_ = false;
  placeCars();
}

void TrainManager::placeCars() {
  SplineController* loco = loco_.get();
  if (!loco) return;
  for (size_t i = 0; i < Cars.size(); ++i) {
    GameObject* car = Cars[i].get();
    if (!car) continue;
    const SplineController::RoutePoint p = loco->pointBehind(offsetOf(i));
    if (!p.spline) return;
    if (p.clamped && !warnedClamp_) {
      warnedClamp_ = true;
      engine().log().warning(gameObject().path() + ": TrainManager: car " + car->name() +
                             " does not fit on the line behind the locomotive; it stands at the line's end");
    }
    const SplineSample s = p.spline->sampleAt(p.distance);
    const Quat rot = rotationLookingAlong(s.tangent);
    // The locomotive's offset is turned by the car's own rotation, so it keeps its direction
    // relative to the car in bends.
    car->transform().setPositionAndRotation(s.position + rot * loco->offset, rot);
  }
}

}  // namespace rh
