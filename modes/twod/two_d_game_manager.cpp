/*
 * Carries a 2D level from the start panel to the win. Starting repairs the selected level, shows
 * it and freezes the clock until StartButton. LevelComplete compares the number of trains that
 * arrived with the level's target, pays the coins and schedules the complete panel, which does the
 * unlocking. The selected level is a static shared with the menu and the labels, so it carries the
 * choice across the scene loads made by restart and next.
 */
#include "modes/twod/two_d_game_manager.h"

#include <string>

#include "driving/bezier_follow.h"
#include "menu/menu_script.h"
#include "platform/sdk/sdk_services.h"
#include "progress/keys.h"
#include "services/ads_manager_wrapper.h"
#include "services/lumen_analytics.h"
#include "services/orvo_wrapper.h"

namespace rh {

namespace {

constexpr const char* kProgressionGroup = "Mode2dLevel";
constexpr float kCompletePanelDelay = 3.5f;  // s of fireworks before the panel

AdsManagerWrapper* ads() { return AdsManagerWrapper::Instance.get().get(); }

void show(const Ref<GameObject>& o, bool shown) {
  if (GameObject* g = o.get()) g->setActive(shown);
}

void showBoostControls(bool shown) {
  if (BezierFollow* train = BezierFollow::_instance.get().get()) show(train->BoostCanves, shown);
}

}  // namespace

// The setting is stored as text, so anything other than exactly "True" counts as off.
bool TwoDGameManager::soundOn() { return Keys::SoundStatus.get() == "True"; }

int TwoDGameManager::levelIndex() const {
  const int level = MenuScript::TrainManagerSelectedLevel;
  if (level >= 0 && level < int(Levels.size())) return level;
  engine().log().error(path() + ": TwoDGameManager: TrainManagerSelectedLevel " + std::to_string(level) +
                       " is outside Levels (" + std::to_string(Levels.size()) + "); playing level 0");
  return 0;
}

void TwoDGameManager::hideRectBanner() {
  if (AdsManagerWrapper* a = ads()) a->HideRectBanner();
}

void TwoDGameManager::requestInterstitialAndRect() {
  if (AdsManagerWrapper* a = ads()) {
    a->ShowInterstitial();
    a->ShowRectBanner(AdPosition::BottomRight);
  }
}

// Hides the whole list before showing one, so whatever the scene left active goes away. The bound
// check covers an empty Levels, where levelIndex() still returns 0; a negative level must not be
// passed in.
void TwoDGameManager::showLevelOnly(int level) {
  for (const Ref<GameObject>& l : Levels) show(l, false);
  if (level < int(Levels.size())) show(Levels[level], true);
}

// ---- scene start ----

void TwoDGameManager::onEnable() {
  if (LumenAnalytics* lumen = LumenAnalytics::Instance.get().get()) lumen->LogEvent("Mode3_GamePlay_Scene_Opened");
}

void TwoDGameManager::onStart() {
  const int level = levelIndex();
  // The rest of the scene (labels, stars, the win check) reads the static:
  // put the repaired value back so they all agree.
  MenuScript::TrainManagerSelectedLevel = level;
  // Levels count from 0 inside and from 1 in the reported events, so index 0 is sent as 1.
  sdk::progressionEvent(ProgressionStatus::Start, kProgressionGroup, level + 1);
  if (AdsManagerWrapper* a = ads()) {
    a->HideRectBanner();
    if (OrvoWrapper* orvo = OrvoWrapper::Instance.get().get()) orvo->BannerShowHandler();
  }
  // The count is a static of BezierFollow, not part of this scene object; without the reset,
  // arrivals from the last try could count toward this one.
  BezierFollow::ReachedNumOfTrains = 0;
  showLevelOnly(level);
  show(GameStartPanel, true);
  // The level is already active behind the start panel, and the stopped clock holds it until
  // StartButton.
  engine().clock().setTimeScale(0);
}

void TwoDGameManager::StartButton() {
  // The clock must start before the sound check, or a player with sound off would stay frozen.
  engine().clock().setTimeScale(1);
  if (!soundOn()) return;
  if (AudioSource* music = audioSource.get()) {
    music->clip = engine().random().range(0, 2) == 0 ? GamePlaySound1 : GamePlaySound2;
    music->volume = 0.5f;
    music->play();
  }
}

void TwoDGameManager::clickSound() {
  if (!soundOn()) return;
  if (AudioSource* source = collisionSound.get()) {
    source->volume = 1;
    source->playOneShot(ClickSound);
  }
}

// ---- pause and navigation ----

void TwoDGameManager::GamePauseBtn() {
  requestInterstitialAndRect();
  showBoostControls(false);
  show(MissionPausePanel, true);
  engine().clock().setTimeScale(0);
}

void TwoDGameManager::ResumeButton() {
  hideRectBanner();
  showBoostControls(true);
  engine().clock().setTimeScale(1);
  show(MissionPausePanel, false);
}

void TwoDGameManager::RestartButton() {
  hideRectBanner();
  engine().scenes().loadScene("2DTrainMangerScene");
}

void TwoDGameManager::NextButton() {
  hideRectBanner();
  engine().scenes().loadScene("2DTrainMangerScene");
}

void TwoDGameManager::HomeButton() {
  hideRectBanner();
  engine().scenes().loadScene("MainMenu");
}

// ---- the win ----

void TwoDGameManager::LevelComplete() {
  const int level = MenuScript::TrainManagerSelectedLevel;
  // The target list is separate from Levels and may be shorter, so it needs its own range check; a
  // level without an entry cannot be won.
  if (level < 0 || level >= int(NumberOfTrainsToPassAccordingToLevels.size())) {
    engine().log().error(path() + ": TwoDGameManager: no NumberOfTrainsToPassAccordingToLevels entry for level " +
                         std::to_string(level));
    return;
  }
  // The match is exact: with a target of 3, calls at 1 or 2 arrivals do nothing and the call at 3
  // wins.
  if (BezierFollow::ReachedNumOfTrains != NumberOfTrainsToPassAccordingToLevels[level]) return;
  *won_ = true;
  showBoostControls(false);
  show(pauseButton, false);
  if (AudioSource* music = audioSource.get()) music->pause();
  show(FireWorkParticals, true);
  // The delayed panel needs a running clock, and normal speed keeps the wait at its intended
  // length.
  engine().clock().setTimeScale(1);
  // Coins are stored at once, so leaving during the fireworks does not lose them; the unlock still
  // waits for the panel.
  numberOfCoins = Keys::HighScoreDB.get() + kCoinsPerWin;
  Keys::HighScoreDB.set(numberOfCoins);
  invoke(&TwoDGameManager::showCompletePanel, kCompletePanelDelay);
}

void TwoDGameManager::showCompletePanel() {
  show(FireWorkParticals, false);
  requestInterstitialAndRect();
  const int level = MenuScript::TrainManagerSelectedLevel;
  // Index 9 ends the mode: no unlock, no Complete event, and the selected level stays at 9 instead
  // of moving past the end.
  if (level == kLastLevel) {
    show(ModeCompletePanel, true);
    return;
  }
  // Only a win at the frontier moves it: with 3 stored, winning 3 stores 4, while replaying 1
  // changes nothing.
  if (level == Keys::UnlockedTrainManagerLevels.get()) Keys::UnlockedTrainManagerLevels.set(level + 1);
  sdk::progressionEvent(ProgressionStatus::Complete, kProgressionGroup, level + 1);
  show(MissionCompletePanel, true);
  engine().log().error("completed level__" + std::to_string(level) + "1");
  // NextButton merely reloads the scene, so the advance has to happen here. From this point a
  // restart also opens the following level.
  MenuScript::TrainManagerSelectedLevel = level + 1;
}

}  // namespace rh
