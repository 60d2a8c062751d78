#pragma once
// The camera rig of a driving level. At start it plays the intro (the
// animation camera) for 27 s or until skipped, then shows the driving panels,
// closes the doors through the level controller and hands over to the four
// player views (static, main, cab, car), cycled by one button through the
// per-level CamCounter. Once the level controller reports the end of the run
// it holds the exit camera. The second set of cargo-train objects is carried
// but never used: the stored train kind is always 0.
#include "level/level_static.h"
#include "platform/behaviour.h"

namespace rh {

class GameMaster;

class CameraControllerScript final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "CameraControllerScript";
  static constexpr float kSkipButtonDelay = 1;  // s after start
  static constexpr float kIntroLength = 27;     // s after start
  static constexpr float kTargetLookupDelay = 1;
  static constexpr int kViewCount = 4;  // static, main, cab, car
  Ref<GameObject> MainCameraObj;
  Ref<GameObject> MainCameraTouchArea;
  Ref<GameObject> AnimationCameraObj;  // the intro camera
  Ref<GameObject> MainCameraObjCargoTrain;        // not used
  Ref<GameObject> MainCameraTouchArea_Cargo;      // not used
  Ref<GameObject> AnimationCameraObj_CargoTrain;  // not used
  Ref<GameObject> StaticCameraObj;  // view 0
  Ref<GameObject> CabinCameraObj;   // view 2
  Ref<GameObject> CarCameraObj;     // view 3
  Ref<GameObject> Driver;           // shown only in the cab view
  Ref<GameObject> CabinCameraTouchArea;
  Ref<GameObject> CarCameraTouchArea;
  Ref<GameObject> TutorialPanel;
  Ref<GameObject> RaceBtnPanel;
  Ref<GameObject> CameraBtnPanel;
  Ref<GameMaster> GameMasterScript;  // no view logic without it
  Ref<GameObject> CameraExit;        // shown once the run ends at the last station
  static inline LevelStatic<int> CamCounter{0};  // the current view; each level starts at 0
  Ref<GameObject> SkipBtn;
  Ref<GameObject> cameraMainTarget;  // "CameraTarget_Main", looked up 1 s after start

  Routine FindCameraTarget();
  void SkiptBtanActive() { show(SkipBtn, true); }
  void Simple_AnimationCam_False() { endIntro(); }
  void AnimationCam_False();
  void AnimationCam_() {
    cancelInvoke(&CameraControllerScript::Simple_AnimationCam_False);
    endIntro();
  }
  void CameraChangeBtn_Click() {
    if (++CamCounter.get() >= kViewCount) CamCounter = 0;
  }
  void MainCameraBtn_Click() { showViews(true, false, false); }
  void CabinCameraBtn_Click() { showViews(false, true, false); }
  void CarCameraBtn_Click() { showViews(false, false, true); }

  void onStart() override;
  void onFrame() override;

  static void bind(auto& b) {
    using T = CameraControllerScript;
    b.field("MainCameraObj", &T::MainCameraObj)
        .field("MainCameraTouchArea", &T::MainCameraTouchArea)
        .field("AnimationCameraObj", &T::AnimationCameraObj)
        .field("MainCameraObjCargoTrain", &T::MainCameraObjCargoTrain)
        .field("MainCameraTouchArea_Cargo", &T::MainCameraTouchArea_Cargo)
        .field("AnimationCameraObj_CargoTrain", &T::AnimationCameraObj_CargoTrain)
        .field("StaticCameraObj", &T::StaticCameraObj)
        .field("CabinCameraObj", &T::CabinCameraObj)
        .field("CarCameraObj", &T::CarCameraObj)
        .field("Driver", &T::Driver)
        .field("CabinCameraTouchArea", &T::CabinCameraTouchArea)
        .field("CarCameraTouchArea", &T::CarCameraTouchArea)
        .field("TutorialPanel", &T::TutorialPanel)
        .field("RaceBtnPanel", &T::RaceBtnPanel)
        .field("CameraBtnPanel", &T::CameraBtnPanel)
        .field("GameMasterScript", &T::GameMasterScript)
        .field("CameraExit", &T::CameraExit)
        .field("SkipBtn", &T::SkipBtn)
        .field("cameraMainTarget", &T::cameraMainTarget);
    b.op("SkiptBtanActive", &T::SkiptBtanActive)
        .op("Simple_AnimationCam_False", &T::Simple_AnimationCam_False)
        .op("AnimationCam_False", &T::AnimationCam_False)
        .op("AnimationCam_", &T::AnimationCam_)
        .op("CameraChangeBtn_Click", &T::CameraChangeBtn_Click)
        .op("MainCameraBtn_Click", &T::MainCameraBtn_Click)
        .op("CabinCameraBtn_Click", &T::CabinCameraBtn_Click)
        .op("CarCameraBtn_Click", &T::CarCameraBtn_Click);
  }

 private:
  static void show(const Ref<GameObject>& o, bool shown) {
    if (GameObject* g = o.get()) g->setActive(shown);
  }
  void endIntro();
  // The main, cab (with the driver) and car cameras with their touch areas.
  void showViews(bool main, bool cab, bool car);
  void desktopKeys();
  void applyView(int view);
  void applyExit();
};

}  // namespace rh
