/*
 * Handles two tagged arrivals: one ends the run by swapping cameras and starting effects, the
 * other shows an image. Neither handler remembers that it has fired, so a further matching
 * collider repeats the calls.
 */
#include "stations/stop_triggers.h"

#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "progress/keys.h"
#include "stations/passenger_walk_internal.h"

namespace rh {

namespace {
void enableCamera(const Ref<GameObject>& holder, bool on) {
  if (GameObject* o = holder.get())
    if (Camera* cam = o->getComponent<Camera>()) cam->setEnabled(on);
}
}  // namespace

void StopBusAtEnd::onTriggerEnter(Collider& other) {
  if (!stations::taggedObject(other, "RCCTrain")) return;
  // A stored number, so both ends are checked before indexing: with three entries, 3 or -1 logs an
  // error, and the camera switch and fireworks still follow.
  const int i = Keys::TruckSelected.get();
  if (i >= 0 && size_t(i) < trainEnginerColliders.size()) {
    if (GameObject* o = trainEnginerColliders[size_t(i)].get()) o->setActive(true);
  } else {
    engine().log().error("StopBusAtEnd on '" + path() + "': trainEnginerColliders has no entry " + std::to_string(i));
  }
  enableCamera(cinematicCam, true);
  enableCamera(tpsCam, false);
  if (ParticleSystem* p = fireWorkPlay.get()) p->play();
  if (GameObject* o = fireWork.get()) o->setActive(true);
}

void StopUIActivate::onTriggerEnter(Collider& other) {
  if (!stations::taggedObject(other, "StopIndication")) return;
  if (GameObject* o = stopImage.get()) o->setActive(true);
}

}  // namespace rh
