/*
 * Handles the track triggers: one hook hides a stop marker's mesh for the player's train, the
 * other shows a message panel and schedules the hiding of all three.
 */
#include "driving/track_messages.h"

#include "driving/contact.h"
#include "driving/crash_effects.h"

namespace rh {

void TrainStopPoint::onTriggerEnter(Collider& other) {
  if (!driving::tagged(other, "Player")) return;
  if (MeshRenderer* mesh = getComponent<MeshRenderer>()) mesh->setEnabled(false);
}

void MsgPanels::onTriggerEnter(Collider&) {
  const GameObject& self = gameObject();
  // The tag read is this trigger's own, not that of the entering object; with another tag no panel
  // is shown, though the hiding is still scheduled.
  if (self.compareTag("ReduceSpeed")) driving::show(ReduceSpeed, true);
  else if (self.compareTag("TrackBusy")) driving::show(trackBusy, true);
  else if (self.compareTag("SpeedLimit")) driving::show(speedLimit, true);
  invoke(&MsgPanels::ReduceSpeedMsg_Disable, 2);
}

void MsgPanels::ReduceSpeedMsg_Disable() {
  driving::show(ReduceSpeed, false);
  driving::show(trackBusy, false);
  driving::show(speedLimit, false);
}

}  // namespace rh
