#pragma once
// The level controller: one per driving level, reached through _instance. It
// sets the level up, shows speed and distance, switches junctions from the
// cab's track-change slider, turns the locomotive's flags into stops, a
// completion or a failure, opens and closes the doors with their sounds, and
// runs the driving screen's buttons and panels. The completion payout is
// MissionCompleteMsg (level/mission_complete.cpp). docs/level.md has the
// phases and the fields a scene must set.
#include <vector>

#include "modes/race/race_train_col.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/behaviour.h"
#include "platform/path/spline_controller.h"
#include "platform/path/train_manager.h"  // completes SplineController's Ref<TrainManager>
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace rh {

class TrainCollisionScript;

class GameMaster final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "GameMaster";
  int levelNum = 1;  // written under "CurrentUnlockLevel" on completion; 10 writes 0
  Ref<GameObject> hornSounds;
  Ref<AudioSource> hornSound;  // taken from hornSounds at start
  Ref<GameObject> brakeSounds;
  Ref<AudioSource> brakeSound;  // taken from brakeSounds at start
  Ref<GameObject> PassangerTrain;
  Ref<GameObject> PassangerTrain_BrakeBtn;
  Ref<SplineController> TrainEngineController;           // Speed in world units per second
  Ref<TrainCollisionScript> TrainCollisionScriptScript;  // its flags drive the outcomes
  Ref<GameObject> ExitCamera0;  // shown while passengers change at the intermediate stop
  Ref<GameObject> PassangerTrain_HornBtn;
  Ref<GameObject> CargoTrain_BrakeBtn;  // hidden at creation in levels 1 to 11
  Ref<GameObject> CargoTrain_HornBtn;
  Ref<Text> KPH;
  Ref<Image> FillKPH;
  float kph = 0;  // last speed shown, km/h
  Ref<Slider> DistanceScrolbar;
  Ref<Slider> TrackChangeSlider;                   // 0 to 1: at most 0.2 left, at least 0.8 right
  std::vector<Ref<GameObject>> TrackChangeObject;  // one junction control per junction, route order
  float Distance = 0;  // the level's route length figure; never changed at run time
  float DistnaceinKM = 0;
  Ref<AudioSource> OtherbgSoundsAudioSource;  // doors and announcements
  ClipId DoorsOpen_Sound;
  ClipId DoorsClose_Sound1;
  ClipId DoorsClose_Sound2;
  ClipId DoorsClose_Sound3;
  ClipId DoorsClose_Sound4;
  ClipId NextTrain_Sound;
  ClipId approchingTrain_Sound;
  ClipId DelayedTrain_Sound;
  ClipId cancelledTrain_Sound;
  Ref<AudioSource> bgAudioSource;  // music, win and fail sounds
  ClipId Bg_game_play_sound;
  ClipId win_Sound;
  ClipId fail_sound;
  Ref<Text> StationDistance;
  Ref<Animator> TrainEngineAnim;  // each of the five has "DoorOpen" and "DoorClosed"
  Ref<Animator> TrainBuggy1Anim;
  Ref<Animator> TrainBuggy2Anim;
  Ref<Animator> TrainBuggy3Anim;
  Ref<Animator> TrainBuggy4Anim;
  Ref<GameObject> RaceBtnPanel;  // the driving controls
  Ref<GameObject> CloseDoorBtn;
  Ref<GameObject> OpenDoorBtn;
  Ref<GameObject> congratulations_text;
  Ref<RaceTrainCol> RaceTrainColScript;  // the rival's goal detector; empty in career levels
  Ref<GameObject> PassangerEnter;
  Ref<GameObject> PassangerExit;
  Ref<GameObject> PassangerEnter0;  // the intermediate stop's groups
  Ref<GameObject> StaticPassanger0;
  Ref<GameObject> PassangerEnterAgian0;
  Ref<GameObject> PassangerExit0;
  Ref<GameObject> MainStaticCamera;  // hidden while passengers change
  bool ReduceSpeedShowBool = true;   // the distance-based message may still be shown
  Ref<GameObject> ReduceSpeedMsg;
  Ref<GameObject> MissionFailed;
  Ref<GameObject> MissionComplete;
  Ref<GameObject> PausePanel;
  Ref<GameObject> StationDistinationPoint;       // hidden once the final stop is handled
  Ref<GameObject> StationDistinationPointMulti;  // hidden once the intermediate stop is handled
  Ref<GameObject> MissionFailedColliderMulti;    // the intermediate station's overrun trigger
  bool ExitCamBool = false;  // the final stop was handled: the camera rig shows its exit view
  bool LevelClearAd = true;  // the completion payout has not run yet
  ClipId btn_click;
  bool LevelFailedAd = true;  // the once-only part of the failure sequence has not run yet
  int PlayerWinCounter = 0;   // race outcome: 0 open, 1 player won, 2 player lost
  Ref<GameObject> RankShowText;  // found at creation: "Canvas/PanelRaceBtnsPanel/RankShow"
  Ref<GameObject> trainDoor;     // effect object shown by waterEffectOn
  bool adShown = false;          // a result panel's interstitial and rect banner were requested
  Ref<Transform> adsCanvas;      // "AdsCanvas", found at start: child 1 with completion, 2 with failure
  Ref<GameObject> modeComplete;
  static inline RunStatic<Ref<GameMaster>> _instance{Ref<GameMaster>()};
  static inline RunStatic<bool> ShowingLevelStartingAdbool{false};  // the level-start advert was shown; the menu loader clears it

  void onCreate() override;
  void onStart() override;
  void onPhysicsStep() override;
  void onFrame() override;

  void GamePlay_Scene_Open();
  void TrainSelection_sound();
  void DoorsOpenAll();
  void DoorsClosedAll();
  void doorOpenSound();
  void nextTrainSound();
  void TrainMoveAgain();
  void ReduceSpeedMsg_Disable();
  void QuillFailLog();
  void QuillCOMPLETELog();
  void MissionCompleteMsg();  // level/mission_complete.cpp
  void Pause_Click();
  void Resume_Click();
  void Restart_Click();
  void Menu_Click();
  void Next();
  // The junction tutorial's buttons: the slider to one side, then time runs again.
  void train_Left_Move();
  void train_Right_Move();
  void timeScale_1();
  void waterEffectOn();
  void waterEffectOff();
  void RateUs();
  Routine Load();

  static void bind(auto& b) {
    using T = GameMaster;
    b.field("levelNum", &T::levelNum)
        .field("hornSounds", &T::hornSounds)
        .field("hornSound", &T::hornSound)
        .field("brakeSounds", &T::brakeSounds)
        .field("brakeSound", &T::brakeSound)
        .field("PassangerTrain", &T::PassangerTrain)
        .field("PassangerTrain_BrakeBtn", &T::PassangerTrain_BrakeBtn)
        .field("TrainEngineController", &T::TrainEngineController)
        .field("TrainCollisionScriptScript", &T::TrainCollisionScriptScript)
        .field("ExitCamera0", &T::ExitCamera0)
        .field("PassangerTrain_HornBtn", &T::PassangerTrain_HornBtn)
        .field("CargoTrain_BrakeBtn", &T::CargoTrain_BrakeBtn)
        .field("CargoTrain_HornBtn", &T::CargoTrain_HornBtn)
        .field("KPH", &T::KPH)
        .field("FillKPH", &T::FillKPH)
        .field("kph", &T::kph)
        .field("DistanceScrolbar", &T::DistanceScrolbar)
        .field("TrackChangeSlider", &T::TrackChangeSlider)
        .field("TrackChangeObject", &T::TrackChangeObject)
        .field("Distance", &T::Distance)
        .field("DistnaceinKM", &T::DistnaceinKM)
        .field("OtherbgSoundsAudioSource", &T::OtherbgSoundsAudioSource)
        .field("DoorsOpen_Sound", &T::DoorsOpen_Sound)
        .field("DoorsClose_Sound1", &T::DoorsClose_Sound1)
        .field("DoorsClose_Sound2", &T::DoorsClose_Sound2)
        .field("DoorsClose_Sound3", &T::DoorsClose_Sound3)
        .field("DoorsClose_Sound4", &T::DoorsClose_Sound4)
        .field("NextTrain_Sound", &T::NextTrain_Sound)
        .field("approchingTrain_Sound", &T::approchingTrain_Sound)
        .field("DelayedTrain_Sound", &T::DelayedTrain_Sound)
        .field("cancelledTrain_Sound", &T::cancelledTrain_Sound)
        .field("bgAudioSource", &T::bgAudioSource)
        .field("Bg_game_play_sound", &T::Bg_game_play_sound)
        .field("win_Sound", &T::win_Sound)
        .field("fail_sound", &T::fail_sound)
        .field("StationDistance", &T::StationDistance)
        .field("TrainEngineAnim", &T::TrainEngineAnim)
        .field("TrainBuggy1Anim", &T::TrainBuggy1Anim)
        .field("TrainBuggy2Anim", &T::TrainBuggy2Anim)
        .field("TrainBuggy3Anim", &T::TrainBuggy3Anim)
        .field("TrainBuggy4Anim", &T::TrainBuggy4Anim)
        .field("RaceBtnPanel", &T::RaceBtnPanel)
        .field("CloseDoorBtn", &T::CloseDoorBtn)
        .field("OpenDoorBtn", &T::OpenDoorBtn)
        .field("congratulations_text", &T::congratulations_text)
        .field("RaceTrainColScript", &T::RaceTrainColScript)
        .field("PassangerEnter", &T::PassangerEnter)
        .field("PassangerExit", &T::PassangerExit)
        .field("PassangerEnter0", &T::PassangerEnter0)
        .field("StaticPassanger0", &T::StaticPassanger0)
        .field("PassangerEnterAgian0", &T::PassangerEnterAgian0)
        .field("PassangerExit0", &T::PassangerExit0)
        .field("MainStaticCamera", &T::MainStaticCamera)
        .field("ReduceSpeedShowBool", &T::ReduceSpeedShowBool)
        .field("ReduceSpeedMsg", &T::ReduceSpeedMsg)
        .field("MissionFailed", &T::MissionFailed)
        .field("MissionComplete", &T::MissionComplete)
        .field("PausePanel", &T::PausePanel)
        .field("StationDistinationPoint", &T::StationDistinationPoint)
        .field("StationDistinationPointMulti", &T::StationDistinationPointMulti)
        .field("MissionFailedColliderMulti", &T::MissionFailedColliderMulti)
        .field("ExitCamBool", &T::ExitCamBool)
        .field("LevelClearAd", &T::LevelClearAd)
        .field("btn_click", &T::btn_click)
        .field("LevelFailedAd", &T::LevelFailedAd)
        .field("PlayerWinCounter", &T::PlayerWinCounter)
        .field("RankShowText", &T::RankShowText)
        .field("trainDoor", &T::trainDoor)
        .field("adShown", &T::adShown)
        .field("adsCanvas", &T::adsCanvas)
        .field("modeComplete", &T::modeComplete);
    b.op("GamePlay_Scene_Open", &T::GamePlay_Scene_Open)
        .op("TrainSelection_sound", &T::TrainSelection_sound)
        .op("DoorsOpenAll", &T::DoorsOpenAll)
        .op("DoorsClosedAll", &T::DoorsClosedAll)
        .op("doorOpenSound", &T::doorOpenSound)
        .op("nextTrainSound", &T::nextTrainSound)
        .op("TrainMoveAgain", &T::TrainMoveAgain)
        .op("ReduceSpeedMsg_Disable", &T::ReduceSpeedMsg_Disable)
        .op("QuillFailLog", &T::QuillFailLog)
        .op("QuillCOMPLETELog", &T::QuillCOMPLETELog)
        .op("MissionCompleteMsg", &T::MissionCompleteMsg)
        .op("Pause_Click", &T::Pause_Click)
        .op("Resume_Click", &T::Resume_Click)
        .op("Restart_Click", &T::Restart_Click)
        .op("Menu_Click", &T::Menu_Click)
        .op("Next", &T::Next)
        .op("train_Left_Move", &T::train_Left_Move)
        .op("train_Right_Move", &T::train_Right_Move)
        .op("timeScale_1", &T::timeScale_1)
        .op("waterEffectOn", &T::waterEffectOn)
        .op("waterEffectOff", &T::waterEffectOff)
        .op("RateUs", &T::RateUs);
  }

 private:
  // The per-frame steps, in their order.
  void raceResult();
  void switchJunction();
  void reduceSpeedByDistance();
  void finalStop();
  void failureSequence();
  void toggleCurrentJunction(int i);
  // The parts of DoorsOpenAll's station handling.
  void handleIntermediateStop();
  void handleFinalStop(float payoutDelay);
  void setDoors(bool open);
  void clickSound();
  void hideAdsCanvasChildren();
  void leaveTo(int buildIndex);
  bool soundOn() const;
};

}  // namespace rh
