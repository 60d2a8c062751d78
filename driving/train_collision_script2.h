/*
 * Keeps the scene references, flags and delayed steps of a collision behaviour that works beside
 * TrainCollisionScript. Trigger callbacks read the references and set the flags, and the delayed
 * methods carry a crash from the swap of trains to the failure. bind publishes the fields and
 * delayed methods under text names.
 */
#pragma once
// A reduced twin of the locomotive's collision behaviour, switched on by a
// trigger tagged "CollScript2". Its three flags are its own (nobody reads
// them); it shows the track messages, starts traffic, animals and the rival,
// and stages the head-on crash.
#include <vector>

#include "actors/ai_car_script.h"
#include "actors/deer_run.h"
#include "modes/race/train_ai_controllerzz.h"
#include "platform/behaviour.h"
#include "platform/path/spline_controller.h"
#include "platform/path/train_manager.h"  // completes SplineController's Ref<TrainManager>

namespace rh {

// Derives from Behaviour directly, so fields named as in TrainCollisionScript are separate
// storage: setting a flag here does not stop TrainMove, which looks at the other class.
class TrainCollisionScript2 final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "TrainCollisionScript2";
  // Read for Speed == 0 when resting in "StopPoint".
  Ref<SplineController> TrainsplineController;
  // Raised together with MissionCompleteBool; neither is lowered again by this class.
  bool TrainStopBool = false;
  bool MissionFailedBool = false;
  bool MissionCompleteBool = false;
  Ref<GameObject> SpeedLimitUI;
  Ref<GameObject> SpeedCrossUI;
  Ref<GameObject> StationCrossUI;
  Ref<GameObject> TrackBusyUI;
  Ref<GameObject> TrainManager;
  Ref<GameObject> AiTrainManager;
  Ref<GameObject> PlayerTrainPos;
  // Released in place of TrainManager when a crash is staged.
  Ref<GameObject> DupPlayerTrainPos;
  Ref<GameObject> DupAITrainPos;
  Ref<GameObject> Metal_effectTemplate;
  Ref<GameObject> MetalEffectPos;
  ClipId MetalSound;
  // Shown by a "TrackChange" trigger, independently of the list below.
  Ref<GameObject> TrackChangeRightButton;
  // One entry per "TrackChnage1" trigger in passing order: the first trigger shows entry 0, the
  // second entry 1.
  std::vector<Ref<GameObject>> TrackChangeButtons;
  int i = 0;  // "TrackChnage1" triggers passed
  std::vector<Ref<AICarScript>> AICarScriptArray;
  std::vector<Ref<DeerRun>> DeerRunArray;
  Ref<TrainAiControllerzz> TrainAiControllerzzScript;

  void onFrame() override;
  void onTriggerStay(Collider& other) override;
  void onTriggerEnter(Collider& other) override;

  void DelayTrainActive();
  void DelayTrafficAccident();
  // Raises the flag and nothing more; music, horn and pause button stay as they are.
  void LevelFailDelay() { MissionFailedBool = true; }

  // The builder must offer field and op calls, and field must return something that can be
  // chained. A new field has to be added here to be reachable by name.
  static void bind(auto& b) {
    using T = TrainCollisionScript2;
    b.field("TrainsplineController", &T::TrainsplineController)
        .field("TrainStopBool", &T::TrainStopBool)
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
        .field("i", &T::i)
        .field("AICarScriptArray", &T::AICarScriptArray)
        .field("DeerRunArray", &T::DeerRunArray)
        .field("TrainAiControllerzzScript", &T::TrainAiControllerzzScript);
    // The strings must stay in step with the method names for callers that use them.
    b.op("DelayTrainActive", &T::DelayTrainActive)
        .op("DelayTrafficAccident", &T::DelayTrafficAccident)
        .op("LevelFailDelay", &T::LevelFailDelay);
  }
};

}  // namespace rh
