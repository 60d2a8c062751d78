/*
 * Plays a stunt level's opening on two separate timers. onStart turns the controls and main camera
 * off and starts DelayMainCam, which walks through the cameras and countdown and ends by turning
 * the controls on. Meanwhile the timer set in onEnable calls PlayerBusEnable to place the vehicle.
 * Neither waits for the other, so a mainCamActiveDelay under 1 s starts the countdown before the
 * vehicle is placed.
 */
#include "modes/stunt/levels_stunt.h"

#include "platform/physics/rigidbody.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/render/camera.h"

namespace rh {

namespace {

void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->setActive(on);
}

Routine settle() { co_await wait::seconds(0.1); }

}  // namespace

void LevelsStunt::onStart() {
  const GameObject* holder = timerSoundAudioSource.get();
  timerSound = Ref<AudioSource>(holder ? holder->getComponent<AudioSource>() : nullptr);
  show(rccCanvas, false);
  show(_canvas, false);
  setMainCamera(false);
  show(animCam, true);
  startRoutine(DelayMainCam(mainCamActiveDelay));
}

void LevelsStunt::PlayerBusEnable() {
  // Takes the first vehicle found in the world; without one, or without PlayerStart, nothing is
  // moved.
  VehicleController* vehicle = engine().world().findFirst<VehicleController>();
  const Transform* start = PlayerStart.get();
  if (vehicle && start) {
    GameObject& body = vehicle->gameObject();
    body.transform().setPositionAndRotation(start->position(), start->rotation());
    // Whatever the vehicle did before it was placed is forgotten.
    if (Rigidbody* rb = body.getComponent<Rigidbody>()) {
      rb->velocity = Vec3(0, 0, 0);
      rb->angularVelocity = Vec3(0, 0, 0);
    }
  }
  startRoutine(settle());
}

// With a delay of 3 the texts change at 3, 4, 5 and 6 s, and the controls appear at 7 s.
Routine LevelsStunt::DelayMainCam(float delay) {
  co_await wait::seconds(delay);
  show(animCam, false);
  show(timer[0], true);
  show(sideCam1, true);
  if (AudioSource* s = timerSound.get()) s->play();
  co_await wait::seconds(1);
  show(sideCam1, false);
  show(timer[0], false);
  show(timer[1], true);
  show(sideCam2, true);
  co_await wait::seconds(1);
  show(sideCam2, false);
  show(timer[1], false);
  show(timer[2], true);
  show(sideCam3, true);
  co_await wait::seconds(1);
  show(sideCam3, false);
  // The main camera takes over with the go text, one second before the controls.
  setMainCamera(true);
  show(timer[2], false);
  show(timer[3], true);
  co_await wait::seconds(1);
  if (AudioSource* s = timerSound.get()) s->stop();
  show(timer[3], false);
  show(timerCanvas, false);
  show(_canvas, true);
  show(rccCanvas, true);
}

// Switches just the Camera component; the object stays active, so its other behaviours keep
// running.
void LevelsStunt::setMainCamera(bool on) {
  if (const GameObject* cam = mainCam.get())
    if (Camera* c = cam->getComponent<Camera>()) c->setEnabled(on);
}

}  // namespace rh
