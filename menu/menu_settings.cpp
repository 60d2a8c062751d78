// The menu's settings and small services: the sound and vibration switches,
// coins for rewarded videos, and the share, rate, privacy and more-games links.
#include <string>

#include "menu/daily_reward.h"
#include "menu/menu_script.h"
#include "platform/device/device.h"
#include "progress/keys.h"
#include "services/ads_manager_wrapper.h"
#include "services/links.h"

namespace rh {

namespace {

const char* flipped(const std::string& v) { return v == "True" ? "False" : "True"; }

// On Android a share page carries the game's store page; on iPhone the same
// page opens with an empty link (the "...Blank" build setting); elsewhere
// nothing opens.
void openSharePage(const std::string& linkName) {
  const std::string platform = engine().device().platformName();
  if (platform == "Android") openNamedLink(linkName);
  else if (platform == "iPhone") openNamedLink(linkName + "Blank");
}

}  // namespace

// Start-up step: the stored switches, with a bad "Sound Status" read as absent.
void MenuScript::applySoundAndVibration() {
  std::string sound = Keys::SoundStatus.get();
  if (sound != "" && sound != "True" && sound != "False")
    engine().log().warning("Sound Status \"" + sound + "\" is neither \"True\" nor \"False\": taken as absent (\"True\")");
  if (sound != "True" && sound != "False") {
    sound = "True";
    Keys::SoundStatus.set(sound);
    engine().settings().save();
  }
  const bool on = sound == "True";
  show(SondOffBtn, !on);
  show(SondONBtn, on);
  show(BackgroundMusic, on);
  Keys::SoundStatus.set(sound);
  engine().settings().save();

  const bool vibrate = Keys::Vibration.get() != "False";
  show(VibrationOffBtn, !vibrate);
  show(VibrationONBtn, vibrate);
  Keys::Vibration.set(vibrate ? "True" : "False");
}

// The press handler only writes the setting; this brings the faces and the
// music in line within a frame.
void MenuScript::syncSoundSwitch() {
  const std::string sound = Keys::SoundStatus.get();
  if (sound != "True" && sound != "False") return;
  const bool on = sound == "True";
  show(SondOffBtn, !on);
  show(SondONBtn, on);
  show(BackgroundMusic, on);
}

void MenuScript::SoundBtn_Click() {
  Keys::SoundStatus.set(flipped(Keys::SoundStatus.get()));
  engine().settings().save();
  click();
}

void MenuScript::VibrationBtn_Click() {
  const std::string now = flipped(Keys::Vibration.get());
  Keys::Vibration.set(now);
  engine().settings().save();
  const bool on = now == "True";
  show(VibrationOffBtn, !on);
  show(VibrationONBtn, on);
  click();
}

// ---- coins for rewarded videos ----

void MenuScript::offerCoins(void (MenuScript::*reward)()) {
  click();
  AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get().get();
  if (!ads) {
    engine().log().warning("MenuScript: no rewarded video without the ad facade");
    return;
  }
  if (!ads->IsRewardedVideoAvailable()) {
    if (GameObject* notice = ads->not_Availavle.get()) notice->setActive(true);
    return;
  }
  Ref<MenuScript> self(this);
  ads->ShowRewardedVideo([self, reward] {
    if (MenuScript* m = self.get()) (m->*reward)();
  });
}

void MenuScript::RewardedVideoButton() { offerCoins(&MenuScript::OnCashCalculate); }
void MenuScript::Double_RewardedVideoButton() { offerCoins(&MenuScript::OnDoubleCashCalculated); }

void MenuScript::OnCashCalculate() {
  Keys::HighScoreDB.set(Keys::HighScoreDB.get() + 200);
  showCoins();
}

void MenuScript::OnDoubleCashCalculated() {
  Keys::HighScoreDB.set(Keys::HighScoreDB.get() + 400);
  showCoins();
  if (DailyRewardNew* daily = DailyRewardNew::ins.get().get())
    if (GameObject* panel = daily->DailyRwdPanel.get()) panel->setActive(false);
}

// ---- links ----

void MenuScript::FBBtn_Click() { openSharePage("sharePage"); }
void MenuScript::g_plusBtn_Click() { openSharePage("shareCircle"); }
void MenuScript::TwitterBtn_Click() { openSharePage("shareMessage"); }

void MenuScript::ShowingPrivacyPolicyLink() { openNamedLink("privacy"); }

void MenuScript::OpenPrivacyPolicy() {
  click();
  openNamedLink("privacyAds");
}

// openNamedLink writes the warning "Can not open link" when it fails.
void MenuScript::RateUs() {
  click();
  openNamedLink("rateUs");
}

void MenuScript::moreGames() {
  click();
  openNamedLink("moreApps");
}

}  // namespace rh
