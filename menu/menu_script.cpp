/*
 * Runs the main menu as a set of panels that button handlers switch on and off, with stored keys
 * carrying the choices. Creation registers the menu and picks a first language; start then
 * restores sound, language and coins and reopens the place a return from play asks for. Each frame
 * syncs the sound switch and hands the back key to the panel on top. Level starts go through the
 * loading panel and a delay to an asynchronous load, and a failed load brings back a level list.
 * LevelCounter is both the build index to load and the clue to which grid to reopen.
 */
#include "menu/menu_script.h"

#include <string>

#include "framework/base_menu.h"
#include "level/game_master.h"
#include "menu/daily_reward.h"
#include "modes/race/profile_management.h"
#include "modes/race/race_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/device/device.h"
#include "progress/keys.h"
#include "services/ads_manager_wrapper.h"
#include "services/orvo_wrapper.h"

namespace rh {

namespace {

// Null when no wrapper is registered, so each caller here tests the result before using it.
AdsManagerWrapper* ads() { return AdsManagerWrapper::Instance.get().get(); }
// The menu's adverts are skipped when it runs without the splash's facade.
void showInterstitial() {
  if (AdsManagerWrapper* a = ads()) a->ShowInterstitial();
}

using KVX::ProfileManagement;

bool isChinese(const std::string& language) {
  return language == "Chinese" || language == "ChineseSimplified" || language == "ChineseTraditional";
}

}  // namespace

// _instance is held as a plain Component reference, so the cast yields nullptr when it is empty or
// refers to another type.
MenuScript* MenuScript::instance() { return dynamic_cast<MenuScript*>(_instance.get().get()); }

// The setting is stored as text: anything other than exactly "True" counts as off.
bool MenuScript::soundOn() { return Keys::SoundStatus.get() == "True"; }

void MenuScript::click() {
  if (!soundOn()) return;
  if (AudioSource* own = gameObject().getComponent<AudioSource>()) own->playOneShot(btn_click, 1);
}

// Leaves the train selection, 2D and stunt panels as they are. StationTrainManagerMode_Click and
// StuntModeLevelSelection depend on that, since they show their own grid before calling this.
void MenuScript::hideLevelGridsAndMenu() {
  show(MenuPanel, false);
  show(ModePanel, false);
  show(ChallangeModeLevelsPanel, false);
  show(RaceModeLevelsPanel, false);
}

void MenuScript::showCoins() {
  if (Text* t = ScoreText.get()) t->setText(std::to_string(Keys::HighScoreDB.get()));
}

// ---- creation and start ----

void MenuScript::onCreate() {
  moveStuntModeFirst();
  _instance = Ref<Component>(this);
  detectFirstRunLanguage();
  show(MenuPanel, true);
  if (isOpenLevelScreen) {
    show(MenuPanel, false);
    show(ChallangeModeLevelsPanel, true);
  }
}

void MenuScript::onDestroy() {
  // Clears the shared reference only while it still names this menu; a newer menu that has already
  // registered itself keeps its place.
  if (instance() == this) _instance = Ref<Component>();
}

void MenuScript::moveStuntModeFirst() {
  AdsManagerWrapper* a = ads();
  // Only a ModeValue of exactly 1.0 moves the stunt entry to the front; with another value or no
  // wrapper the scene's order stands.
  if (!a || a->ModeValue != 1.0) return;
  if (GameObject* s = stuntMode.get()) s->transform().setAsFirstSibling();
}

void MenuScript::detectFirstRunLanguage() {
  // DefaultLanguage marks the detection as done. Once it is nonzero the device language is not
  // asked here again, so a later choice in LanguageSet survives.
  if (Keys::DefaultLanguage.get() != 0) return;
  Keys::LanguageSet.set(isChinese(engine().device().systemLanguage()) ? 1 : 0);
  Keys::DefaultLanguage.set(1);
}

void MenuScript::onStart() {
  engine().device().setScreenSleep(false);
  if (AdsManagerWrapper* a = ads()) {
    a->HideRectBanner();
    if (OrvoWrapper* orvo = OrvoWrapper::Instance.get().get()) orvo->BannerShowHandler();
  }
  // Cleared at start because SelectButtonPressed can load a locked level while this is set.
  playLevelOneTimeCheck = false;
  if (Keys::HighScoreDB.get() > kRaceEntryCoins) show(MultiPlayerCoinText, false);
  UpdateProfile();
  // Time scale and audio pause belong to the engine, not to this menu, so values left by an
  // earlier scene would carry over without these resets.
  engine().clock().setTimeScale(1);
  if (AudioSystem* audio = AudioSystem::current()) audio->setPaused(false);
  // levelClick, called from routeReturn, may set selectedLevelNum, which is overwritten below. The
  // routed level is therefore kept in a local and put back afterwards.
  const int routedLevel = routeReturn();
  applySoundAndVibration();
  normaliseLanguage();
  engine().device().setActivityIndicator(false, 0);
  showCoins();
  // Takes the splash cover away after 7 seconds; while it shows, onBackKey ignores the key.
  invoke(&MenuScript::ShowingAdsStart, 7);
  selectedLevelNum = Keys::CurrentUnlockLevel.get() + 1;
  // The reopened briefing's play button starts the selected level: keep the
  // routed level selected, as its button's pick would, not the unlock count.
  if (routedLevel > 0) {
    CurrentLevel = routedLevel;
    selectedLevelNum = routedLevel;
  }
  // This flag and goBacktoCareerLevelSelection work once: each is reset as it is used, so a later
  // menu start does not reopen the grid.
  if (RaceManager::FromRaceMode) {
    show(RaceModeLevelsPanel, true);
    RaceManager::FromRaceMode = false;
  } else {
    show(RaceModeLevelsPanel, false);
  }
  if (goBacktoCareerLevelSelection) {
    show(ChallangeModeLevelsPanel, true);
    goBacktoCareerLevelSelection = false;
  } else {
    show(ChallangeModeLevelsPanel, false);
  }
}

// "Next" is the number of the level left through its next button; the table
// reopens the following level's button (15 and 20 end their lists).
int MenuScript::routeReturn() {
  const int next = Keys::Next.get();
  auto mainMenu = [this] {
    LevelCounter = 1;
    show(MenuPanel, true);
    for (const Ref<GameObject>* p : {&ModePanel, &AchivementPanel, &ChallangeModeLevelsPanel, &RaceModeLevelsPanel,
                                     &SettingsPanel, &InstructionPanel})
      show(*p, false);
  };
  // Both keys must be at least 1 to route anywhere. With Next at 7, button 8 is pressed and 8 is
  // returned; the 0 returned by the other paths tells onStart to keep its own selection.
  if (next < 1 || Keys::Mainmenu.get() < 1) {
    mainMenu();
  } else if ((next >= 1 && next <= 14) || (next >= 16 && next <= 19)) {
    levelClick(next + 1);
    return next + 1;
  } else if (next == 15) {
    // Like mainMenu, except that MenuPanel and AchivementPanel keep their present state.
    LevelCounter = 1;
    for (const Ref<GameObject>* p : {&ModePanel, &ChallangeModeLevelsPanel, &RaceModeLevelsPanel, &SettingsPanel,
                                     &InstructionPanel})
      show(*p, false);
  } else if (next == 20) {
    mainMenu();
  }
  return 0;
}

void MenuScript::normaliseLanguage() {
  const int stored = Keys::LanguageSet.get();
  if (stored != 0 && stored != 1)
    engine().log().warning("LanguageSet " + std::to_string(stored) + " is neither 0 nor 1: English (0) is used");
  // Readers test this key differently: chinese() in menu_levels.cpp asks for 1, while
  // LanguageLabel takes any nonzero value. A stored 2 would give English briefings beside Chinese
  // labels, so it is written back as 0.
  Keys::LanguageSet.set(stored == 1 ? 1 : 0);
  engine().settings().save();
}

void MenuScript::ShowingAdsStart() { show(SplashPanel, false); }

void MenuScript::UpdateProfile() {
  Image* flag = Flag.get();
  Text* name = Name.get();
  if (!ProfileManagement::Profile_Shown()) {
    if (flag) flag->gameObject().setActive(false);
    if (name) name->gameObject().setActive(false);
    return;
  }
  if (flag) {
    int country = Keys::KVX_Player_Country.get();
    if (country < 0 || country >= int(flags_array.size())) {
      engine().log().error("KVX_Player_Country " + std::to_string(country) + " has no flag (" +
                           std::to_string(flags_array.size()) + " flags): flag 0 is shown");
      country = 0;
    }
    // Index 0 is itself out of range when there are no flags, hence the separate test; the image
    // then keeps the sprite it has.
    if (!flags_array.empty()) flag->sprite = flags_array[size_t(country)];
    flag->gameObject().setActive(true);
  }
  if (name) {
    name->setText(ProfileManagement::Player_Name());
    name->gameObject().setActive(true);
  }
}

// ---- every frame ----

void MenuScript::onFrame() {
  syncSoundSwitch();
  if (BaseMenu::backKeyDown()) onBackKey();
}

// The panel on top answers, as its back button would; while the cover or the
// loading screen shows the key does nothing.
void MenuScript::onBackKey() {
  auto shown = [](const Ref<GameObject>& o) {
    GameObject* g = o.get();
    return g && g->activeInHierarchy();
  };
  if (shown(LoadingPanel) || shown(SplashPanel)) return;
  if (shown(QuitPanel)) return No_Btn_Click();
  // The daily reward panel closes through its claim button, its only way out.
  if (DailyRewardNew* daily = DailyRewardNew::ins.get().get(); daily && shown(daily->DailyRwdPanel))
    return daily->ClaimDailyReward();
  if (shown(InsufficientPanel)) return show(InsufficientPanel, false);
  if (shown(playLevelOneTimePanel)) return show(playLevelOneTimePanel, false);
  if (shown(InstructionPanel)) return PlayLoadLevelBack_Click();
  if (shown(SettingsPanel)) return SettingsBack_Click();
  if (shown(AchivementPanel)) return Achivements_BackBtnClick();
  if (shown(ChallangeModeLevelsPanel) || shown(RaceModeLevelsPanel) || shown(TwoDTrainManagerLevelsPanel) ||
      shown(stuntModeLevelsPanel))
    return Train_Back_Click();
  if (shown(ModePanel)) {
    // TrainSelection_Click does not touch ModePanel, so it has to be hidden here.
    show(ModePanel, false);
    return TrainSelection_Click();
  }
  if (shown(TrainSelectionPanel)) return CarrerMode_Back_Click();
  if (shown(MenuPanel)) return QuitFunction();
}

// ---- navigation ----

void MenuScript::Play_Click() {
  if (AdsManagerWrapper* a = ads()) a->ShowInterstitial();
  TrainSelection_Click();
  show(InstructionPanel, false);
  show(SettingsPanel, false);
  // onCreate reads this flag: cleared, it opens the menu panel and not the career grid.
  isOpenLevelScreen = false;
  active_any_panel = true;
  // TrainSelection_Click has already played the ordinary click; this adds the play button's own
  // sound on top.
  if (soundOn())
    if (AudioSource* own = gameObject().getComponent<AudioSource>()) own->playOneShot(play_btn_click, 1);
}

void MenuScript::TrainSelection_Click() {
  show(MenuPanel, false);
  show(TrainSelectionPanel, true);
  show(TrainSelectionArea, true);
  show(InstructionPanel, false);
  show(SettingsPanel, false);
  active_any_panel = true;
  click();
}

void MenuScript::Select_Btn() {
  show(MenuPanel, false);
  show(TrainSelectionPanel, false);
  show(TrainSelectionArea, false);
  show(ModePanel, true);
  show(InstructionPanel, false);
  show(SettingsPanel, false);
  click();
}

void MenuScript::PassangerTrain_Select_Click() {
  // Stored before the grid opens because IsOpen picks the unlock keys by this kind: 0 reads
  // UnlockedLevel for levels 2 to 15.
  Keys::TrainDB.set(0);
  showInterstitial();
  CargoTrain_Select_Click();
  Keys::CareerModeSelect.set(1);
}

// Opens the career grid and leaves TrainDB as it stands, so the lock marks follow the kind already
// stored.
void MenuScript::CargoTrain_Select_Click() {
  show(MenuPanel, false);
  show(ModePanel, false);
  show(ChallangeModeLevelsPanel, true);
  show(InstructionPanel, false);
  show(SettingsPanel, false);
  show(TrainSelectionPanel, false);
  click();
}

void MenuScript::EasyMode_Click() {
  for (const Ref<GameObject>* p : {&MenuPanel, &ModePanel, &ChallangeModeLevelsPanel, &InstructionPanel, &SettingsPanel})
    show(*p, false);
  click();
}

void MenuScript::ChallangeMode_Click() {
  hideLevelGridsAndMenu();
  show(TrainSelectionPanel, true);
  show(InstructionPanel, false);
  show(SettingsPanel, false);
  click();
}

void MenuScript::RaceMode_Click() {
  // A balance equal to kRaceEntryCoins is enough. The coins are only compared here, not spent, and
  // a refusal returns before any panel or key changes.
  if (Keys::HighScoreDB.get() < kRaceEntryCoins) {
    show(InsufficientPanel, true);
    return;
  }
  show(MultiPlayerCoinText, false);
  show(MenuPanel, false);
  show(ModePanel, false);
  show(ChallangeModeLevelsPanel, false);
  show(RaceModeLevelsPanel, true);
  show(InstructionPanel, false);
  show(SettingsPanel, false);
  click();
  // The counterpart of the 1 that PassangerTrain_Select_Click stores.
  Keys::CareerModeSelect.set(0);
}

void MenuScript::StationTrainManagerMode_Click() {
  show(TwoDTrainManagerLevelsPanel, true);
  Keys::Modenumber.set(2);
  hideLevelGridsAndMenu();
  show(SettingsPanel, false);
  active_any_panel = true;
  click();
  showInterstitial();
}

void MenuScript::TrainManagerLevelInput(int selected_Level) {
  show(LoadingPanel, true);
  TrainManagerSelectedLevel = selected_Level;
  Keys::Modenumber.set(2);
  show(TwoDTrainManagerLevelsPanel, false);
  hideLevelGridsAndMenu();
  show(SettingsPanel, false);
  active_any_panel = true;
  click();
  // The loading panel stays up for these 3 seconds and makes onBackKey ignore the key, so the menu
  // cannot be left by it before the load begins.
  invoke(&MenuScript::TwoDTrainManagerSceneLoad, 3);
}

void MenuScript::TwoDTrainManagerSceneLoad() { loadNamedScene("2DTrainMangerScene", Origin::TwoD); }

void MenuScript::StuntModeLevelSelection() {
  show(stuntModeLevelsPanel, true);
  show(TwoDTrainManagerLevelsPanel, false);
  Keys::Modenumber.set(5);
  hideLevelGridsAndMenu();
  show(SettingsPanel, false);
  active_any_panel = true;
  click();
  showInterstitial();
}

void MenuScript::StuntModeLevelInput(int stuntlevelno) {
  show(LoadingPanel, true);
  stuntModeSelectedLevel = stuntlevelno;
  // Kept in a stored key as well as in the member because level labels read it: ShowCurrentLevel
  // shows a stored 3 as level 4.
  Keys::StuntSelectedLevel.set(stuntlevelno);
  Keys::Modenumber.set(5);
  show(stuntModeLevelsPanel, false);
  show(TwoDTrainManagerLevelsPanel, false);
  hideLevelGridsAndMenu();
  show(SettingsPanel, false);
  active_any_panel = true;
  click();
  invoke(&MenuScript::StuntModeSceneLoad, 3);
}

void MenuScript::StuntModeSceneLoad() { loadNamedScene("StuntMode", Origin::Stunt); }

void MenuScript::ModeBack_Click() {
  show(MenuPanel, false);
  show(ModePanel, true);
  show(InstructionPanel, false);
  show(SettingsPanel, false);
  show(ChallangeModeLevelsPanel, false);
  click();
}

void MenuScript::Train_Back_Click() {
  // Returns to kind 0, so the locks of levels 2 to 15 follow the UnlockedLevel keys again.
  Keys::TrainDB.set(0);
  show(ModePanel, true);
  for (const Ref<GameObject>* p : {&InstructionPanel, &SettingsPanel, &ChallangeModeLevelsPanel, &RaceModeLevelsPanel,
                                   &TwoDTrainManagerLevelsPanel, &stuntModeLevelsPanel})
    show(*p, false);
  active_any_panel = true;
  click();
}

void MenuScript::CarrerMode_Back_Click() {
  // TrainSelection_sound_ puts its clip on this same source, so the menu's clip must be set again
  // before playing. With sound off neither method touches the source.
  if (soundOn())
    if (AudioSource* bg = bgAudioSource.get()) {
      bg->clip = BG_sound;
      bg->play();
    }
  Keys::TrainDB.set(0);
  show(MenuPanel, true);
  for (const Ref<GameObject>* p : {&TrainSelectionArea, &InstructionPanel, &SettingsPanel, &ChallangeModeLevelsPanel,
                                   &TrainSelectionPanel})
    show(*p, false);
  active_any_panel = false;
  click();
}

void MenuScript::Settings_Click() {
  click();
  for (const Ref<GameObject>* p : {&MenuPanel, &ModePanel, &ChallangeModeLevelsPanel, &AchivementPanel, &InstructionPanel})
    show(*p, false);
  show(SettingsPanel, true);
  active_any_panel = true;
  click();
}

void MenuScript::SettingsBack_Click() {
  show(MenuPanel, true);
  show(ModePanel, false);
  show(InstructionPanel, false);
  show(SettingsPanel, false);
  active_any_panel = false;
  click();
}

void MenuScript::AchivementsBtnClick() {
  // Badges are only ever switched on here; one whose key is not 1 keeps the state it already has.
  if (Keys::UnlockedLevel.get(15) == 1) show(ProffesionalAchive, true);
  if (Keys::UnlockedLevel.get(30) == 1) show(ExpertAchive, true);
  if (Keys::UnlockedLevel.get(35) == 1) show(LegendaryAchive, true);
  show(MenuPanel, false);
  show(AchivementPanel, true);
}

void MenuScript::Achivements_BackBtnClick() {
  show(MenuPanel, true);
  show(AchivementPanel, false);
}

void MenuScript::QuitFunction() {
  show(QuitPanel, true);
  click();
}

void MenuScript::Yes_Btn_Click() {
  engine().device().quit();
  click();
}

void MenuScript::No_Btn_Click() {
  show(QuitPanel, false);
  click();
}

void MenuScript::TrainSelection_sound_() {
  if (!soundOn()) return;
  if (AudioSource* bg = bgAudioSource.get()) {
    bg->clip = trainSelection_sound;
    bg->play();
  }
}

void MenuScript::PlayLoadLevelBack_Click() {
  // A Next left in place would make routeReturn press the same level button again at the following
  // menu start.
  Keys::Next.set(0);
  show(MenuPanel, false);
  show(ModePanel, false);
  // LevelCounter is the level number plus one: 2..16 are levels 1 to 15 and 17..21 are levels 16
  // to 20. Level 7 gives 8 and so reopens the career grid. Outside both ranges the two grids stay
  // as they are.
  if (LevelCounter >= 2 && LevelCounter <= 16) {
    show(ChallangeModeLevelsPanel, true);
    show(RaceModeLevelsPanel, false);
  } else if (LevelCounter >= 17 && LevelCounter <= 21) {
    show(RaceModeLevelsPanel, true);
    show(ChallangeModeLevelsPanel, false);
  }
  show(InstructionPanel, false);
  // Reset only now, because the tests above still needed the old value.
  LevelCounter = 1;
  // Leaving a play-once briefing gives up that single play: the next level
  // started must unlock and continue as usual.
  playLevelOneTimeCheck = false;
  goBacktoCareerLevelSelection = false;
  click();
}

// ---- the loader ----

void MenuScript::PlayLoadLevel_Click() {
  Keys::tutorial.set(1);
  show(LoadingPanel, true);
  click();
  GameMaster::ShowingLevelStartingAdbool = false;
  // A routine of its own, so the indicator does not have to wait out the loader's 3 seconds.
  startRoutine(indicatorRoutine());
  startRoutine(levelLoaderRoutine());
}

Routine MenuScript::indicatorRoutine() {
  engine().device().setActivityIndicator(true, kSmallIndicatorStyle);
  co_await wait::nextFrame();
}

Routine MenuScript::levelLoaderRoutine() {
  co_await wait::seconds(3);
  // Read after the wait, so the value at that moment picks the scene: level 5 has set LevelCounter
  // to 6 and build index 6 loads. The local copy keeps the load and its error text in agreement.
  const int index = LevelCounter;
  co_await watchLoad(engine().scenes().loadSceneAsync(index), Origin::Level, "build index " + std::to_string(index));
}

void MenuScript::loadNamedScene(const char* name, Origin origin) {
  // watchLoad takes its arguments by value, so its coroutine frame owns the load and the text
  // after this call has returned.
  startRoutine(watchLoad(engine().scenes().loadSceneAsync(name), origin, std::string("scene ") + name));
}

// A load that succeeds replaces the menu, and this routine with it.
Routine MenuScript::watchLoad(std::shared_ptr<AsyncLoad> load, Origin origin, std::string what) {
  // The frame keeps the load alive and the condition only looks at it: a
  // shared_ptr captured inside the co_await expression was released once too
  // often with this compiler (a use after free under valgrind).
  const AsyncLoad* watched = load.get();
  co_await wait::until([watched] { return watched->isDone; });
  // A failed load also ends the wait, so the outcome can only be told apart here, once isDone is
  // true.
  if (load->failed) loadFailed(origin, what, load->error);
}

void MenuScript::loadFailed(Origin origin, const std::string& what, const std::string& error) {
  engine().log().error("MenuScript: " + what + " did not load (" + error + "); back to its level list");
  // Undoes indicatorRoutine, whose indicator would otherwise go on over the level list.
  engine().device().setActivityIndicator(false, 0);
  show(LoadingPanel, false);
  show(InstructionPanel, false);
  // The 2D and stunt lists were hidden when their level was picked, so each is shown again for its
  // own origin. A numbered level has two possible grids and is settled below.
  switch (origin) {
    case Origin::TwoD: return show(TwoDTrainManagerLevelsPanel, true);
    case Origin::Stunt: return show(stuntModeLevelsPanel, true);
    case Origin::Level: break;
  }
  // LevelCounter still holds the level plus one: 18, for level 17, brings back the race grid, and
  // any value outside 17..21 the career grid.
  if (LevelCounter >= 17 && LevelCounter <= 21) show(RaceModeLevelsPanel, true);
  else show(ChallangeModeLevelsPanel, true);
}

}  // namespace rh
