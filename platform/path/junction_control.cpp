/*
 * Ties a branch spline to a main spline and checks that the two meet. onEnable settles which
 * splines are used and registers the junction with both; onDisable undoes this through the stored
 * main_ and branch_, not the public fields, which may have been changed meanwhile. Missing or
 * identical lines leave the junction unusable, while a poor fit is just logged.
 */
#include "platform/path/junction_control.h"

#include "platform/core/engine.h"

namespace rh {

namespace {
// Farther apart than this, the branch does not meet the main line and trains jump.
constexpr float kJoinTolerance = 0.5f;
}  // namespace

void JunctionControl::bind(Binder<JunctionControl>& b) {
  b.field("Main", &JunctionControl::Main)
      .field("Distance", &JunctionControl::Distance)
      .field("Branch", &JunctionControl::Branch)
      .field("UseJunction", &JunctionControl::UseJunction)
      .field("rejoinDistance", &JunctionControl::rejoinDistance);
  b.op("Toggle", &JunctionControl::Toggle);
  // An empty string means no complaint. An unset Main passes, since onEnable can still find a
  // spline on the object or a parent.
  b.check([](const JunctionControl& j) -> std::string {
    if (!j.Branch) return "Branch: a junction needs a branch spline";
    if (j.Main && j.Branch.get() == j.Main.get()) return "Branch: the branch is the main line itself";
    return {};
  });
}

void JunctionControl::onEnable() {
  Log& log = engine().log();
  const std::string where = gameObject().path() + ": JunctionControl";
  main_ = Main ? Main : Ref<rh::Spline>(gameObject().getComponentInParent<rh::Spline>());
  if (!main_) {
    log.error(where + ".Main: no main spline (set Main or put the junction under a Spline); the junction is ignored");
    return;
  }
  if (!Branch) {
    log.error(where + ".Branch: a junction needs a branch spline; the junction is ignored");
    return;
  }
  // Repeats the check from bind because the main line may have been found through the parents,
  // which that check cannot see.
  if (Branch.get() == main_.get()) {
    log.error(where + ".Branch: the branch is the main line itself; the junction is ignored");
    main_.reset();
    return;
  }
  branch_ = Branch;
  main_->addJunction(this, false);
  // The flag tells the two registrations apart: false on the main line, true on the branch.
  branch_->addJunction(this, true);

  // The curves come from data: say so when they do not meet where the junction claims.
  if (!main_->valid() || !branch_->valid()) return;
  const float len = main_->length();
  // A closed main line has no ends to run past, so its Distance is not range-checked.
  if (!main_->isClosed() && (Distance < 0 || Distance > len))
    log.warning(where + ".Distance: " + std::to_string(Distance) + " is off the main line (length " +
                std::to_string(len) + ")");
  const float gap = glm::length(main_->positionAt(Distance) - branch_->positionAt(0));
  // With the tolerance of 0.5, a gap of 0.3 passes silently and 0.8 is logged; the junction stays
  // registered either way.
  if (gap > kJoinTolerance)
    log.warning(where + ": the branch starts " + std::to_string(gap) + " units from the junction point");
  if (rejoins()) {
    const float back = glm::length(main_->positionAt(rejoinDistance) - branch_->positionAt(branch_->length()));
    if (back > kJoinTolerance)
      log.warning(where + ".rejoinDistance: the branch ends " + std::to_string(back) + " units from the rejoin point");
  }
}

void JunctionControl::onDisable() {
  // Each line is tested because onEnable may have returned before setting it.
  if (main_) main_->removeJunction(this);
  if (branch_) branch_->removeJunction(this);
  main_.reset();
  branch_.reset();
}

}  // namespace rh
