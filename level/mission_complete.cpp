// GameMaster's completion payout. The final stop schedules it at least twice
// (from each door call at the station); the coins and unlocks are granted on
// the first run only, the panels and the completed event on each.
#include "level/game_master.h"
#include "menu/menu_script.h"
#include "platform/sdk/sdk_services.h"
#include "progress/keys.h"
#include "services/ads_manager_wrapper.h"

namespace rh {

namespace {

constexpr int kFirstReward = 2000;
constexpr int kLaterReward = 300;

// The unlock keys of build index b that a level opened once by a rewarded
// video does not earn (the career levels).
void unlockCareer(int b) {
  if (b >= 2 && b <= 15) {
    Keys::UnlockedLevel.set(b, 1);
    if (b <= 11) Keys::Completed.set(b - 1, 1);
  }
  if (b == 15 || b == 16) Keys::AchivementUnlocked.set(1);
}

// The race levels of the list unlock their successor in any case.
void unlockRace(int b) {
  if (b >= 17 && b <= 20) Keys::UnlockedLevel.set(b, 1);
  if (b == 20 || b == 21) Keys::AchivementUnlocked.set(1);
}

}  // namespace

void GameMaster::MissionCompleteMsg() {
  if (Transform* canvas = adsCanvas.get(); canvas && canvas->childCount() > 1)
    canvas->child(1)->gameObject().setActive(true);
  if (GameObject* panel = RaceBtnPanel.get()) panel->setActive(false);

  // Above 10 the completion is shown as for 1 to 9: otherwise the player is
  // left on a screen with no controls and no way on.
  const int index = MenuScript::lvl_Index;
  if (GameObject* panel = (index == 10 ? modeComplete : MissionComplete).get()) panel->setActive(true);

  if (!adShown) {
    if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get().get()) {
      ads->ShowInterstitial();
      ads->ShowRectBanner(AdPosition::BottomRight);
    }
    adShown = true;
  }

  if (LevelClearAd) {
    // Once per level, with the coins: the payout runs at least twice.
    QuillCOMPLETELog();
    if (Keys::SoundStatus.get() == "True")
      if (AudioSource* bg = bgAudioSource.get()) bg->playOneShot(win_Sound);
    // The first reward is added, not set: setting it would take away coins
    // the player already earned.
    if (Keys::FirstReward.get() == 0) {
      Keys::HighScoreDB.set(Keys::HighScoreDB.get() + kFirstReward);
      Keys::FirstReward.set(1);
    } else {
      Keys::HighScoreDB.set(Keys::HighScoreDB.get() + kLaterReward);
    }
    const int b = engine().scenes().activeIndex();
    if (!MenuScript::playLevelOneTimeCheck) unlockCareer(b);
    unlockRace(b);
    LevelClearAd = false;
  }
  MenuScript::playLevelOneTimeCheck = false;
}

}  // namespace rh
