/*
 * Runs two rewarded-video offers and applies their rewards. Each asks the AdsManagerWrapper for a
 * video and passes it a callback that holds a Ref, so a reward arriving after the scene object is
 * gone does nothing. RewardedVideoManger stops the clock when its panel opens and grants by button
 * name; VideoForTrialReward swaps the selected train and then starts the level.
 */
#include "services/rewarded_offers.h"

#include "menu/menu_statics.h"
#include "progress/keys.h"
#include "services/ads_manager_wrapper.h"
#include "services/service_seams.h"

namespace rh {

namespace {
AdsManagerWrapper* adsWrapper() { return AdsManagerWrapper::Instance.get().get(); }
void showNotAvailable(AdsManagerWrapper& ads) {
  if (GameObject* panel = ads.not_Availavle.get()) panel->setActive(true);
}
}  // namespace

void RewardedVideoManger::ShowPanel() {
  if (GameObject* panel = RewardPanel.get()) panel->setActive(true);
  // A time scale of 0 stops game time; grant and OnNo both set it back to 1.
  engine().clock().setTimeScale(0);
}

void RewardedVideoManger::Show(GameObject* btn) {
  // Stored before the video starts because grant reads the button's name later.
  RewardedBtn = btn;
  if (AdsManagerWrapper* ads = adsWrapper()) {
    if (ads->IsRewardedVideoAvailable()) {
      Ref<RewardedVideoManger> self(this);
      ads->ShowRewardedVideo([self] {
        if (RewardedVideoManger* m = self.get()) m->grant();
      });
    } else {
      showNotAvailable(*ads);
    }
  }
  RVshown = true;
}

void RewardedVideoManger::grant() {
  engine().clock().setTimeScale(1);
  GameObject* btn = RewardedBtn.get();
  if (!btn || btn->name() != "YesBtn") return;  // "TASKS" and any other button get nothing
  if (LevelUnlocker* menu = seamOn<LevelUnlocker>(MenuStatics::_instance.get().get())) menu->playLevelFunc();
}

void RewardedVideoManger::OnNo() {
  if (GameObject* panel = RewardPanel.get()) panel->setActive(false);
  RVshown = true;
  engine().clock().setTimeScale(1);
}

bool RewardedVideoManger::IsLoaded() {
  engine().log().debug("Check Load");
  AdsManagerWrapper* ads = adsWrapper();
  return ads && ads->IsRewardedVideoAvailable();
}

// With a video ready the level waits behind the offer button; otherwise it starts at once.
void VideoForTrialReward::onStart() {
  // Keeps the index selected so far before delay overwrites the key.
  saveTrainIndex = Keys::TruckSelected.get();
  AdsManagerWrapper* ads = adsWrapper();
  if (ads && ads->IsRewardedVideoAvailable()) {
    if (GameObject* b = showVideoBtn.get()) b->setActive(true);
    return;
  }
  if (GameObject* b = showVideoBtn.get()) b->setActive(false);
  startGame();
}

void VideoForTrialReward::ShowVideoForFreeTrail() {
  AdsManagerWrapper* ads = adsWrapper();
  if (!ads) return;
  if (!ads->IsRewardedVideoAvailable()) {
    showNotAvailable(*ads);
    return;
  }
  Ref<VideoForTrialReward> self(this);
  ads->ShowRewardedVideo([self] {
    if (VideoForTrialReward* v = self.get()) v->grant();
  });
}

void VideoForTrialReward::grant() {
  engine().clock().setTimeScale(1);
  invoke(&VideoForTrialReward::delay, kSwapDelay);
}

// showBodies reads the key, so the old body must be hidden before the key changes. With 2 selected
// and testTrainIndex 5, body 2 is hidden, 5 is stored, and body 5 is shown in both sets.
void VideoForTrialReward::delay() {
  if (GameObject* b = showVideoBtn.get()) b->setActive(false);
  showBodies(false);
  Keys::TruckSelected.set(testTrainIndex);
  showBodies(true);
  startGame();
}

void VideoForTrialReward::showBodies(bool shown) {
  const TrainBodySource* train = seamOn<TrainBodySource>(trainmovescript.get());
  if (!train) return;
  const int index = Keys::TruckSelected.get();
  for (int set = 0; set < 2; ++set)
    if (GameObject* body = train->trainBodyAt(set, index)) body->setActive(shown);
}

void VideoForTrialReward::startGame() {
  if (GameStarter* starter = seamOn<GameStarter>(&gameObject())) starter->StartGame();
}

}  // namespace rh
