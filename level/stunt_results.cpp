// The stunt mode's results: the finish line, the fall trigger and the coins.
#include <algorithm>

#include "driving/contact.h"
#include "level/coin_collection_script.h"
#include "level/level_complete_trigger.h"
#include "level/level_failed.h"
#include "platform/device/device.h"
#include "progress/keys.h"
#include "services/ads_manager_wrapper.h"

namespace rh {

namespace {

// Handles the finish, the falls and the coin pickups of a stunt level, from trigger callbacks and
// a per-frame update. The finish and the coins add to the same stored HighScoreDB total. The
// finish stores its rewards at once and leaves the panel to a delayed call, while a fall that
// counts shows its panel directly. Both request the result ads just before their panel comes up.
constexpr const char* kVehicleTag = "RCCTrain";
constexpr int kLastStuntLevel = 8;  // "StuntSelectedLevel" above it: the last stunt level was played
constexpr int kFinishCoins = 100;
constexpr float kRushDistance = 8;
constexpr float kTakeDistance = 1;

void requestResultAds() {
  if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get().get()) {
    ads->ShowInterstitial();
    ads->ShowRectBanner(AdPosition::BottomRight);
  }
}

}  // namespace

void LevelCompleteTrigger::onStart() {
  if (GameObject* o = radioSound.get()) rdAudioSource = Ref<AudioSource>(o->getComponent<AudioSource>());
}

void LevelCompleteTrigger::onTriggerEnter(Collider& other) {
  if (!driving::tagged(other, kVehicleTag) || reached_) return;
  reached_ = true;
  // Finishing with 8 selected still pays and moves the selection to 9; a finish with 9 selected
  // takes this branch and returns before any coins or unlocks.
  if (Keys::StuntSelectedLevel.get() > kLastStuntLevel) {
    invoke(&LevelCompleteTrigger::ShowModeCompletePanel, 3);
    return;
  }
  if (GameObject* c = rccCanvas.get()) c->setActive(false);
  Keys::HighScoreDB.set(Keys::HighScoreDB.get() + kFinishCoins);
  // This must be tested before the selection moves on below. Replaying level 3 with 5 unlocked
  // fails the test, so the unlocked level stays at 5.
  if (Keys::StuntLevelsUnlocked.get() == Keys::StuntSelectedLevel.get())
    Keys::StuntLevelsUnlocked.set(Keys::StuntSelectedLevelInCompletion.get() + 1);
  Keys::StuntSelectedLevel.set(Keys::StuntSelectedLevel.get() + 1);
  invoke(&LevelCompleteTrigger::ShowLevelCompletePanel, 3);
}

void LevelCompleteTrigger::showPanel(const Ref<GameObject>& panel) {
  if (AudioSource* radio = rdAudioSource.get()) radio->stop();
  requestResultAds();
  if (GameObject* p = panel.get()) p->setActive(true);
}

void LevelFailed::onTriggerEnter(Collider& other) {
  if (!driving::tagged(other, kVehicleTag)) return;
  const int before = count;
  count = before + 1;
  // Only the entry that finds a count of 1 goes on: the first finds 0, the third finds 2, so the
  // panel and the vibration come once per level.
  if (before != 1) return;
  requestResultAds();
  if (GameObject* o = trainAudioSources.get()) o->setActive(false);
  if (GameObject* p = failPanel.get()) p->setActive(true);
  if (Keys::Vibration.get() == "True" && engine().hasDevice()) engine().device().vibrate();
}

void CoinCollectionScript::onFrame() {
  Transform& t = gameObject().transform();
  t.rotate(Vec3(0, 0, coinRotateSpeed));
  const GameObject* train = players.get();
  if (!train) return;
  const Vec3 target = train->transform().position();
  const Vec3 to = target - t.position();
  distance = glm::length(to);
  if (distance < kRushDistance) {
    // A fixed step a frame, as the coin always did: faster frames rush faster.
    const float stepLength = std::min(coinCollectSpeed, distance);
    // The offset is scaled to the step length: at distance 4 with a speed of 0.5 the factor is
    // 0.125 and the coin moves 0.5. The cap above keeps it from overshooting the train, and the
    // zero test avoids a division by zero.
    if (distance > 0) t.setPosition(t.position() + to * (stepLength / distance));
  }
  // The distance was measured before the move, so a coin that this step brings into range is taken
  // on a later frame.
  if (distance < kTakeDistance) take();
}

void CoinCollectionScript::onTriggerEnter(Collider& other) {
  if (driving::tagged(other, kVehicleTag)) take();
}

void CoinCollectionScript::take() {
  // Both the distance test and the trigger lead here, possibly for the same coin; clearing the
  // flag after the first call keeps a second from paying again.
  if (collect) {
    if (AudioSource* s = CoinCollectSound.get()) s->play();
    Keys::HighScoreDB.set(Keys::HighScoreDB.get() + 1);
    engine().world().destroy(&gameObject());
  }
  collect = false;
}

}  // namespace rh
