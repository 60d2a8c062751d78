/*
 * Switches the level's cameras, touch areas and panels by activating objects. onStart shows the
 * intro camera and queues its timed end; the timer and the rewarded video both finish in endIntro.
 * After that, onFrame reapplies the view held in CamCounter each frame, until the level
 * controller's exit flag takes over.
 */
#include "cameras/camera_controller_script.h"

#include "level/game_master.h"
#include "platform/input/input.h"
#include "services/ads_manager_wrapper.h"

namespace rh {

void CameraControllerScript::onStart() {
  startRoutine(FindCameraTarget());
  CamCounter = 0;
  show(AnimationCameraObj, true);
  show(MainCameraObj, false);
  show(MainCameraTouchArea, false);
  for (auto* o : {&StaticCameraObj, &CabinCameraObj, &CabinCameraTouchArea, &Driver, &CarCameraObj, &CarCameraTouchArea})
    show(*o, false);
  invoke(&CameraControllerScript::SkiptBtanActive, kSkipButtonDelay);
  invoke(&CameraControllerScript::Simple_AnimationCam_False, kIntroLength);
}

Routine CameraControllerScript::FindCameraTarget() {
  co_await wait::seconds(kTargetLookupDelay);
  // The search may find nothing; cameraMainTarget is then left empty and the routine ends.
  GameObject* found = world().find("CameraTarget_Main");
  cameraMainTarget = found;
  if (!found) co_return;
  // Centred on the train's axis, whatever side the model put it.
  Vec3 p = found->transform().localPosition();
  p.x = 0;
  found->transform().setLocalPosition(p);
}

void CameraControllerScript::endIntro() {
  show(TutorialPanel, true);
  show(RaceBtnPanel, true);
  show(CameraBtnPanel, true);
  // The level controller is optional here: without it the panels and cameras still switch, only
  // the doors and water effect are skipped.
  GameMaster* level = GameMaster::_instance.get().get();
  if (level) level->DoorsClosedAll();
  show(StaticCameraObj, true);
  show(AnimationCameraObj, false);
  show(SkipBtn, false);
  engine().log().debug("5");
  if (level) level->waterEffectOn();
}

void CameraControllerScript::AnimationCam_False() {
  AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get().get();
  if (!ads) return;
  // Without a video the notice is shown and the intro keeps running to its timer.
  if (!ads->IsRewardedVideoAvailable()) {
    show(ads->not_Availavle, true);
    return;
  }
  // The callback can arrive after the rig is gone, so it holds a Ref and checks it rather than
  // capturing this.
  Ref<CameraControllerScript> self(this);
  ads->ShowRewardedVideo([self] {
    if (CameraControllerScript* rig = self.get()) rig->AnimationCam_();
  });
}

void CameraControllerScript::showViews(bool main, bool cab, bool car) {
  show(MainCameraObj, main);
  show(MainCameraTouchArea, main);
  show(CabinCameraObj, cab);
  show(CabinCameraTouchArea, cab);
  show(Driver, cab);
  show(CarCameraObj, car);
  show(CarCameraTouchArea, car);
}

void CameraControllerScript::onFrame() {
  if (!GameMasterScript) return;
  desktopKeys();
  // Tested before the intro, so the exit camera wins even if the intro camera is still active.
  if (GameMasterScript->ExitCamBool) {
    applyExit();
    return;
  }
  // CamCounter is already 0 during the intro, so applying it would switch the static camera on
  // too.
  if (GameObject* intro = AnimationCameraObj.get(); intro && intro->activeInHierarchy()) return;
  applyView(CamCounter);
}

void CameraControllerScript::desktopKeys() {
  if (!engine().hasInput()) return;
  const Input& in = engine().input();
  if (in.getKey("J")) showViews(true, false, false);
  if (in.getKey("K")) showViews(false, true, false);
  if (in.getKey("L")) showViews(false, false, true);
}

void CameraControllerScript::applyView(int view) {
  if (view < 0 || view >= kViewCount) return;
  // View 2, for example, turns the static camera off and shows the cab camera, its touch area and
  // the driver.
  show(StaticCameraObj, view == 0);
  showViews(view == 1, view == 2, view == 3);
}

void CameraControllerScript::applyExit() {
  showViews(false, false, false);
  show(CameraExit, true);
}

}  // namespace rh
