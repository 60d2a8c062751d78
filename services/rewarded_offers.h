#pragma once
// Rewarded-video offers that live in scenes: the prompt panel that unlocks
// a level after a video (RewardedVideoManger) and the trial-train offer at a
// level's start (VideoForTrialReward). Both follow the rewarded call pattern:
// no wrapper, nothing; no video, the wrapper's not_Availavle panel; else the
// video, and the grant on the frame after the reward.
#include <vector>

#include "platform/behaviour.h"

namespace rh {

class RewardedVideoManger final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "RewardedVideoManger";
  static inline RunStatic<Ref<RewardedVideoManger>> instance{Ref<RewardedVideoManger>()};
  Ref<GameObject> RewardPanel;
  bool RVshown = false;
  Ref<GameObject> RewardedBtn;

  void onStart() override {
    RVshown = false;
    instance = Ref<RewardedVideoManger>(this);
  }
  void ShowPanel();
  void Show(GameObject* btn);
  void OnNo();
  bool IsLoaded();

  static void bind(auto& b) {
    b.field("RewardPanel", &RewardedVideoManger::RewardPanel)
        .field("RVshown", &RewardedVideoManger::RVshown)
        .field("RewardedBtn", &RewardedVideoManger::RewardedBtn);
    b.op("ShowPanel", &RewardedVideoManger::ShowPanel)
        .op("Show", &RewardedVideoManger::Show)
        .op("OnNo", &RewardedVideoManger::OnNo)
        .op("IsLoaded", &RewardedVideoManger::IsLoaded);
  }

 private:
  void grant();
};

class VideoForTrialReward final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "VideoForTrialReward";
  static constexpr float kSwapDelay = 0.1f;  // s after the reward before the train changes
  int testTrainIndex = 0;
  Ref<GameObject> showVideoBtn;
  Ref<GameObject> trainmovescript;  // the object of the level's train controller (TrainBodySource)
  static inline RunStatic<int> saveTrainIndex{0};
  bool buggy = false;                          // not read
  std::vector<Ref<GameObject>> buggyTextures;  // not read

  void onStart() override;
  void ShowVideoForFreeTrail();
  void delay();

  static void bind(auto& b) {
    b.field("testTrainIndex", &VideoForTrialReward::testTrainIndex, checkNonNegative)
        .field("showVideoBtn", &VideoForTrialReward::showVideoBtn)
        .field("trainmovescript", &VideoForTrialReward::trainmovescript)
        .field("buggy", &VideoForTrialReward::buggy)
        .field("buggyTextures", &VideoForTrialReward::buggyTextures);
    b.op("ShowVideoForFreeTrail", &VideoForTrialReward::ShowVideoForFreeTrail).op("delay", &VideoForTrialReward::delay);
  }

 private:
  void grant();
  void showBodies(bool shown);
  void startGame();
};

}  // namespace rh
