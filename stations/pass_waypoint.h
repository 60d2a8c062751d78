#pragma once
// A way point of one passenger family: a figure of that family, tagged for it,
// entering the trigger goes on to its next step, once however many of its
// colliders enter. The boarding and alighting way points of each kind are
// this one template on the figure class (the figure names its tag and the
// way point's type name).
#include "platform/behaviour.h"
#include "stations/passenger_walk.h"

namespace rh {

class Collider;

template <class Figure>
class PassWaypoint final : public Behaviour {
 public:
  static constexpr const char* kTypeName = Figure::kWaypointTypeName;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

 private:
  PerInstance<stations::Occupants> inside_;
};

}  // namespace rh
