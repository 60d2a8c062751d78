#pragma once
// The locomotive's collision behaviour: it reacts to the tagged trigger
// volumes it enters or rests in and to the solid objects it hits. It raises
// the flags the level controller turns into stops, a completion or a failure,
// shows the track messages, opens the 4 s junction window, starts traffic,
// animals and rivals, and stages crashes (sparks, crash sound, wreck copies,
// then the failure after a delay).
#include <vector>

#include "actors/ai_car_script.h"
#include "actors/deer_run.h"
#include "actors/jeep_push.h"
#include "modes/race/train_ai_controllerzz.h"
#include "platform/audio/audio_source.h"
#include "platform/behaviour.h"
#include "platform/path/spline_controller.h"
#include "platform/path/train_manager.h"  // completes SplineController's Ref<TrainManager>
#include "platform/ui/graphic.h"

namespace rh {

class TrainCollisionScript2;

class TrainCollisionScript final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "TrainCollisionScript";
  Ref<SplineController> TrainsplineController;  // Speed == 0 is "standing"
  Ref<GameObject> pauseBtn;
  Ref<GameObject> hornSounds;
  Ref<AudioSource> hornSound;  // taken from hornSounds at start
  Ref<GameObject> brakeSounds;
  Ref<AudioSource> brakeSound;  // taken from brakeSounds at start
  Ref<GameObject> backgroundMusic;
  Ref<AudioSource> bgMusic;  // taken from backgroundMusic at start
  bool TrainStopBool = false;       // standing at the final station
  bool TrainStopBoolMulti = false;  // standing at the intermediate station, not yet handled
  int TrainStopCounter = 0;         // 1: the intermediate stop is to be handled
  bool MissionFailedBool = false;
  bool MissionCompleteBool = false;  // the final stop is to be handled
  Ref<GameObject> SpeedLimitUI;
  Ref<GameObject> SpeedCrossUI;  // not used
  Ref<GameObject> StationCrossUI;
  Ref<GameObject> TrackBusyUI;
  Ref<GameObject> TrainManager;    // the running player train
  Ref<GameObject> AiTrainManager;  // the running rival
  Ref<GameObject> PlayerTrainPos;  // not used
  Ref<GameObject> DupPlayerTrainPos;  // wreck copies shown on a crash
  Ref<GameObject> DupAITrainPos;
  Ref<GameObject> Metal_effectTemplate;  // spark effect, copied at each crash
  Ref<GameObject> MetalEffectPos;
  ClipId MetalSound;
  Ref<GameObject> TrackChangeRightButton;  // not used here
  std::vector<Ref<GameObject>> TrackChangeButtons;  // not used here
  bool TrackChangeRightBool = false;  // a right junction may be switched now
  bool TrackChangeLefttBool = false;
  int i = 0;  // junction triggers passed; the controller toggles junction i - 1
  std::vector<Ref<AICarScript>> AICarScriptArray;
  std::vector<Ref<DeerRun>> DeerRunArray;
  Ref<TrainCollisionScript2> CollisionScript2;
  Ref<TrainAiControllerzz> TrainAiControllerzzScript;
  std::vector<Ref<TrainAiControllerzz>> TrainAiControllerScriptMulti;
  int j = 0;  // rivals started from the array
  std::vector<Ref<GameObject>> DupAITrainPosMulti;
  std::vector<Ref<GameObject>> AiTrainManagerMulti;
  std::vector<Ref<SplineController>> splineController;  // not used
  Ref<JeepPush> JeepPushScript;
  int PlayerTraincounter = 0;  // 1 once past the race goal
  int PlayerTrainPoints = 0;   // race checkpoints collected
  Ref<Image> RightIndicator;   // found by path when enabled
  Ref<Image> LeftIndicator;
  Ref<Image> point_image_left;  // tutorial hints
  Ref<Image> point_image_right;
  Ref<Image> point_image_play;
  Ref<Image> point_image_brake;
  SpriteId RightIndicator_green;  // not used
  SpriteId LeftIndicator_green;   // not used
  SpriteId RightIndicator_red;    // the arrow once its junction window closed
  SpriteId LeftIndicator_red;
  Ref<AudioSource> ComingStationsVoiceoverAudioSource;
  ClipId ComingStationsVoiceover_Sounds;
  Ref<GameObject> otherBGSound;
  Ref<GameObject> trainEngineSound;
  Ref<GameObject> trainIdleSound;

  void onStart() override;
  void onEnable() override;
  void onDisable() override;
  void onFrame() override;
  void onTriggerStay(Collider& other) override;
  void onTriggerEnter(Collider& other) override;
  void onCollisionEnter(const Collision& c) override;

  void DelayTrainActive();
  void DelayTrainActiveMulti();
  void DelayTrafficAccident();
  void LevelFailDelay();
  void RightBoolFalse_Delay();
  void LeftBoolFalse_Delay();
  void timeScale_0();

  static void bind(auto& b) {
    using T = TrainCollisionScript;
    b.field("TrainsplineController", &T::TrainsplineController)
        .field("pauseBtn", &T::pauseBtn)
        .field("hornSounds", &T::hornSounds)
        .field("hornSound", &T::hornSound)
        .field("brakeSounds", &T::brakeSounds)
        .field("brakeSound", &T::brakeSound)
        .field("backgroundMusic", &T::backgroundMusic)
        .field("bgMusic", &T::bgMusic)
        .field("TrainStopBool", &T::TrainStopBool)
        .field("TrainStopBoolMulti", &T::TrainStopBoolMulti)
        .field("TrainStopCounter", &T::TrainStopCounter)
        .field("MissionFailedBool", &T::MissionFailedBool)
        .field("MissionCompleteBool", &T::MissionCompleteBool)
        .field("SpeedLimitUI", &T::SpeedLimitUI)
        .field("SpeedCrossUI", &T::SpeedCrossUI)
        .field("StationCrossUI", &T::StationCrossUI)
        .field("TrackBusyUI", &T::TrackBusyUI)
        .field("TrainManager", &T::TrainManager)
        .field("AiTrainManager", &T::AiTrainManager)
        .field("PlayerTrainPos", &T::PlayerTrainPos)
        .field("DupPlayerTrainPos", &T::DupPlayerTrainPos)
        .field("DupAITrainPos", &T::DupAITrainPos)
        .field("Metal_effectTemplate", &T::Metal_effectTemplate)
        .field("MetalEffectPos", &T::MetalEffectPos)
        .field("MetalSound", &T::MetalSound)
        .field("TrackChangeRightButton", &T::TrackChangeRightButton)
        .field("TrackChangeButtons", &T::TrackChangeButtons)
        .field("TrackChangeRightBool", &T::TrackChangeRightBool)
        .field("TrackChangeLefttBool", &T::TrackChangeLefttBool)
        .field("i", &T::i)
        .field("AICarScriptArray", &T::AICarScriptArray)
        .field("DeerRunArray", &T::DeerRunArray)
        .field("CollisionScript2", &T::CollisionScript2)
        .field("TrainAiControllerzzScript", &T::TrainAiControllerzzScript)
        .field("TrainAiControllerScriptMulti", &T::TrainAiControllerScriptMulti)
        .field("j", &T::j)
        .field("DupAITrainPosMulti", &T::DupAITrainPosMulti)
        .field("AiTrainManagerMulti", &T::AiTrainManagerMulti)
        .field("splineController", &T::splineController)
        .field("JeepPushScript", &T::JeepPushScript)
        .field("PlayerTraincounter", &T::PlayerTraincounter)
        .field("PlayerTrainPoints", &T::PlayerTrainPoints)
        .field("RightIndicator", &T::RightIndicator)
        .field("LeftIndicator", &T::LeftIndicator)
        .field("point_image_left", &T::point_image_left)
        .field("point_image_right", &T::point_image_right)
        .field("point_image_play", &T::point_image_play)
        .field("point_image_brake", &T::point_image_brake)
        .field("RightIndicator_green", &T::RightIndicator_green)
        .field("LeftIndicator_green", &T::LeftIndicator_green)
        .field("RightIndicator_red", &T::RightIndicator_red)
        .field("LeftIndicator_red", &T::LeftIndicator_red)
        .field("ComingStationsVoiceoverAudioSource", &T::ComingStationsVoiceoverAudioSource)
        .field("ComingStationsVoiceover_Sounds", &T::ComingStationsVoiceover_Sounds)
        .field("otherBGSound", &T::otherBGSound)
        .field("trainEngineSound", &T::trainEngineSound)
        .field("trainIdleSound", &T::trainIdleSound);
    b.op("DelayTrainActive", &T::DelayTrainActive)
        .op("DelayTrainActiveMulti", &T::DelayTrainActiveMulti)
        .op("DelayTrafficAccident", &T::DelayTrafficAccident)
        .op("LevelFailDelay", &T::LevelFailDelay)
        .op("RightBoolFalse_Delay", &T::RightBoolFalse_Delay)
        .op("LeftBoolFalse_Delay", &T::LeftBoolFalse_Delay)
        .op("timeScale_0", &T::timeScale_0);
  }

 private:
  void crashEffect();
  void sparkAt(const Vec3& position, const Quat& rotation);
  void playMetalSound(float volume);
  void junctionEntered(bool right);
};

}  // namespace rh
