#pragma once
// A train: a locomotive driven by a SplineController and the cars behind it.
// `setup` puts the cars one behind the other; each frame every car is put at
// its offset behind the locomotive along the route the locomotive took, so
// the cars follow it through the branches it chose.
#include <vector>

#include "platform/core/object.h"
#include "platform/data/binding.h"
#include "platform/path/spline.h"
#include "platform/path/spline_controller.h"
#include "platform/render/renderers.h"

namespace rh {

class TrainManager final : public Behaviour {
 public:
  Ref<rh::Spline> Spline;                // the line setup puts the train on; empty = where the locomotive is
  float Speed = 0;                       // mirrors the locomotive's Speed; writing it drives the locomotive
  Ref<SplineController> Locomotive;      // empty = the first SplineController on this object or below it
  std::vector<Ref<GameObject>> Cars;     // behind the locomotive, front to back
  float Spacing = 10;                    // world units between the centres of neighbours
  std::vector<float> CarSpacings;        // per car, from the one ahead; missing or 0 = Spacing
  Ref<MeshRenderer> Flag;                // shows the country flag on its first material

  TrainManager() = default;
  TrainManager(const TrainManager& o)
      : Behaviour(o), Spline(o.Spline), Speed(o.Speed), Locomotive(o.Locomotive), Cars(o.Cars), Spacing(o.Spacing),
        CarSpacings(o.CarSpacings), Flag(o.Flag) {}

  // Puts the locomotive on Spline (at its Distance) when Spline is set and
  // differs, and the cars behind it at their spacing.
  void setup();

  static void bind(Binder<TrainManager>& b);
  void onEnable() override;
  void onDisable() override;
  void onStart() override { setup(); }
  void onLateFrame() override { placeCars(); }

  // The locomotive in use (after onEnable).
  SplineController* locomotive() const { return loco_.get(); }
  // World units from the locomotive's centre back to car `index`'s.
  float offsetOf(size_t index) const;
  // Copies a Speed written here to the locomotive, else the locomotive's to here.
  void syncSpeed();
  void placeCars();

 private:
  SplineController* findLocomotive();
  Ref<SplineController> loco_;
  float lastSpeed_ = 0;
  bool warnedClamp_ = false;
};

}  // namespace rh
