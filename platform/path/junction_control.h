#pragma once
// A switch on a main spline. A controller passing `Distance` on the main line
// while `UseJunction` is set continues at the start of `Branch`; otherwise it
// stays on the main line. A branch with a `rejoinDistance` runs back into the
// main line there at its end (a bypass), otherwise its end is a buffer stop.
#include "platform/core/object.h"
#include "platform/data/binding.h"
#include "platform/path/spline.h"

namespace rh {

class JunctionControl final : public Behaviour {
 public:
  Ref<rh::Spline> Main;        // the main line; empty = the Spline on this object or a parent
  float Distance = 0;          // world units along Main where the branch leaves it
  Ref<rh::Spline> Branch;      // runs from the junction point (its start) away from it; required
  bool UseJunction = false;    // take the branch
  float rejoinDistance = -1;   // world units along Main where the branch's end joins it; < 0 = none

  void Toggle() { UseJunction = !UseJunction; }

  static void bind(Binder<JunctionControl>& b);
  void onEnable() override;
  void onDisable() override;

  // The lines in use once enabled (Main, or the one found on the object).
  rh::Spline* mainLine() const { return main_.get(); }
  rh::Spline* branchLine() const { return branch_.get(); }
  // Enabled with both lines in place.
  bool usable() const { return isRunning() && main_ && branch_; }
  bool rejoins() const { return rejoinDistance >= 0; }

 private:
  Ref<rh::Spline> main_;
  Ref<rh::Spline> branch_;
};

}  // namespace rh
