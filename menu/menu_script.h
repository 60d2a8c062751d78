/*
 * Ties the menu scene to its code: bind lists fields and handlers under fixed names, and a press
 * runs the handler bound to its name. Choices that outlast the menu go into the inherited run
 * statics or the stored keys. For sound, SoundBtn_Click only writes the key, and syncSoundSwitch
 * brings the buttons and the music in line on a later frame. Rewards for videos come back through
 * a callback that holds a Ref, so a menu destroyed in the meantime gets no call.
 */
#pragma once
// The main menu: one behaviour in the "MainMenu" scene that owns every menu
// panel and switches between them, remembers the chosen mode and level in
// run statics the levels read (MenuScript::lvl_Index, MenuScript::newLevelNo),
// and loads the chosen scene. Level buttons and unlocks are in
// menu/menu_levels.cpp, the switches, rewards and links in
// menu/menu_settings.cpp. docs/menu.md has the flow and the decisions.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "menu/menu_statics.h"
#include "platform/audio/audio_source.h"
#include "platform/behaviour.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "services/service_seams.h"

namespace rh {

// The declaration is enough here, since watchLoad only takes a shared_ptr to the type; code that
// uses the load's members needs the full definition.
struct AsyncLoad;

// MenuStatics supplies the run statics as inherited names; LevelUnlocker supplies playLevelFunc,
// the interface through which services can use the live menu without including this header.
class MenuScript final : public Behaviour, public MenuStatics, public LevelUnlocker {
 public:
  static constexpr const char* kTypeName = "MenuScript";
  // Sets how many LevelN_Click handlers bindLevelButtons binds; the 15 career levels and 5 race
  // levels add up to it.
  static constexpr int kLevelCount = 20;
  static constexpr int kRaceEntryCoins = 500;     // race mode opens from this balance
  static constexpr int kSmallIndicatorStyle = 2;  // the activity indicator's small style

  Ref<GameObject> SplashPanel;  // hidden 7 s after the start
  Ref<GameObject> stuntMode;    // moved to the head of its siblings when ModeValue is 1
  Ref<GameObject> LoadingPanel;
  Ref<GameObject> AchivementPanel;
  Ref<GameObject> MenuPanel;
  Ref<GameObject> ModePanel;
  Ref<GameObject> ChallangeModeLevelsPanel;  // career grid, levels 1 to 15
  Ref<GameObject> RaceModeLevelsPanel;       // levels 16 to 20
  Ref<GameObject> TrainSelectionPanel;
  Ref<GameObject> TrainSelectionArea;
  Ref<GameObject> TwoDTrainManagerLevelsPanel;
  Ref<GameObject> stuntModeLevelsPanel;
  Ref<GameObject> SettingsPanel;
  Ref<GameObject> QuitPanel;
  std::vector<Ref<GameObject>> levelGlow;  // indexed by level number
  Ref<GameObject> InstructionPanel;        // the briefing
  Ref<Text> InstructionText;
  int LevelCounter = 1;  // build index the level loader loads
  ClipId btn_click;
  ClipId play_btn_click;
  ClipId trainSelection_sound;
  ClipId BG_sound;
  Ref<GameObject> BackgroundMusic;  // on while sound is on
  // SondOffBtn is the face seen while sound is off, SondONBtn while it is on;
  // applySoundAndVibration and syncSoundSwitch set them as opposites, from one stored value.
  Ref<GameObject> SondOffBtn;
  Ref<GameObject> SondONBtn;
  // VibrationBtn_Click sets this pair itself at the press, whereas the sound faces wait for
  // syncSoundSwitch.
  Ref<GameObject> VibrationOffBtn;
  Ref<GameObject> VibrationONBtn;
  Ref<GameObject> MultiPlayerCoinText;  // hidden once the balance exceeds 500
  Ref<GameObject> ProffesionalAchive;
  Ref<GameObject> ExpertAchive;
  Ref<GameObject> LegendaryAchive;
  Ref<Text> ScoreText;  // coin balance
  Ref<GameObject> playLevelOneTimePanel;  // video offer for a locked level
  Ref<AudioSource> bgAudioSource;
  bool justOneTimePlay = false;  // level 3's first locked press only clicks
  std::vector<Ref<GameObject>> Stars;
  std::vector<SpriteId> flags_array;  // by stored country number
  Ref<Image> Flag;
  Ref<Text> Name;
  Ref<GameObject> InsufficientPanel;  // too few coins for race mode

  // The live menu, or nullptr.
  static MenuScript* instance();

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  void onDestroy() override;

  // ---- navigation, modes, quitting, loader (menu_script.cpp) ----
  void Play_Click();
  void TrainSelection_Click();
  void Select_Btn();
  void PassangerTrain_Select_Click();
  void CargoTrain_Select_Click();
  void EasyMode_Click();
  void ChallangeMode_Click();
  void RaceMode_Click();
  void StationTrainManagerMode_Click();
  void TrainManagerLevelInput(int selected_Level);
  void TwoDTrainManagerSceneLoad();
  void StuntModeLevelSelection();
  void StuntModeLevelInput(int stuntlevelno);
  void StuntModeSceneLoad();
  void ModeBack_Click();
  void Train_Back_Click();
  void CarrerMode_Back_Click();
  void Settings_Click();
  void SettingsBack_Click();
  void AchivementsBtnClick();
  void Achivements_BackBtnClick();
  void QuitFunction();
  void Yes_Btn_Click();
  void No_Btn_Click();
  void PlayLoadLevel_Click();
  void PlayLoadLevelBack_Click();
  void TrainSelection_sound_();
  // Gives scene buttons the click sound alone, as click() is private and has no bound name.
  void click_btn_sound() { click(); }
  void ShowLeaderBoardBtn_Click() {}
  void CloseStartPanel() {}
  void TrainSelectionPanelEnable() {}
  void cpHide() {}
  void cpShow() {}
  void ShowingAdsStart();
  void UpdateProfile();

  // ---- level selection (menu_levels.cpp) ----
  template <int N>
  void LevelN_Click() {
    // N is fixed at compile time, so each level gets a handler without parameters that can be
    // bound by name: LevelN_Click<7> is bound as "Level7_Click" and calls levelClick(7).
    levelClick(N);
  }
  void levelClick(int n);  // Level<n>_Click
  void ButtonInput(int data);
  void SetLevlGlow(int index);
  void SelectButtonPressed();
  void playLevelOneTimeFunc();
  void Delay_();
  // Reached both by its bound name and through the LevelUnlocker interface, so a change of
  // signature affects both routes.
  void playLevelFunc() override;
  void Level_Unlock_By_Pref();
  void Play_Level_Fun();
  void CheckStars();

  // ---- settings, rewards, links (menu_settings.cpp) ----
  void SoundBtn_Click();
  // A stored "True" becomes "False" and any other text becomes "True"; the setting is saved before
  // the faces change.
  void VibrationBtn_Click();
  // Goes through offerCoins, which logs a warning without the ad facade and shows the
  // not_Availavle notice when no video is ready. Otherwise the video gets a callback that runs the
  // reward method passed in, here OnCashCalculate, and nothing is paid before that callback comes.
  void RewardedVideoButton();
  void Double_RewardedVideoButton();
  // Adds 200 coins, and OnDoubleCashCalculated 400, so a balance of 350 becomes 550 or 750. Both
  // store the balance before showCoins, which takes no amount; the second also closes the daily
  // reward panel if there is one.
  void OnCashCalculate();
  void OnDoubleCashCalculated();
  // The three share handlers differ only in the link name they pass on: this one opens "sharePage"
  // on Android and "sharePageBlank" on iPhone.
  void FBBtn_Click();
  void g_plusBtn_Click();
  void TwitterBtn_Click();
  void ShowingPrivacyPolicyLink();
  void OpenPrivacyPolicy();
  void RateUs();
  void moreGames();

  // Any binder with field and op fits, as b is a template parameter. The quoted names are separate
  // from the C++ names: renaming a member touches only its pointer, while editing a string changes
  // the name the binder is given. A new field or handler has no bound name until it is listed
  // here.
  static void bind(auto& b) {
    b.field("SplashPanel", &MenuScript::SplashPanel)
        .field("stuntMode", &MenuScript::stuntMode)
        .field("LoadingPanel", &MenuScript::LoadingPanel)
        .field("AchivementPanel", &MenuScript::AchivementPanel)
        .field("MenuPanel", &MenuScript::MenuPanel)
        .field("ModePanel", &MenuScript::ModePanel)
        .field("ChallangeModeLevelsPanel", &MenuScript::ChallangeModeLevelsPanel)
        .field("RaceModeLevelsPanel", &MenuScript::RaceModeLevelsPanel)
        .field("TrainSelectionPanel", &MenuScript::TrainSelectionPanel)
        .field("TrainSelectionArea", &MenuScript::TrainSelectionArea)
        .field("TwoDTrainManagerLevelsPanel", &MenuScript::TwoDTrainManagerLevelsPanel)
        .field("stuntModeLevelsPanel", &MenuScript::stuntModeLevelsPanel)
        .field("SettingsPanel", &MenuScript::SettingsPanel)
        .field("QuitPanel", &MenuScript::QuitPanel)
        .field("levelGlow", &MenuScript::levelGlow)
        .field("InstructionPanel", &MenuScript::InstructionPanel)
        .field("InstructionText", &MenuScript::InstructionText)
        .field("LevelCounter", &MenuScript::LevelCounter)
        .field("btn_click", &MenuScript::btn_click)
        .field("play_btn_click", &MenuScript::play_btn_click)
        .field("trainSelection_sound", &MenuScript::trainSelection_sound)
        .field("BG_sound", &MenuScript::BG_sound)
        .field("BackgroundMusic", &MenuScript::BackgroundMusic)
        .field("SondOffBtn", &MenuScript::SondOffBtn)
        .field("SondONBtn", &MenuScript::SondONBtn)
        .field("VibrationOffBtn", &MenuScript::VibrationOffBtn)
        .field("VibrationONBtn", &MenuScript::VibrationONBtn)
        .field("MultiPlayerCoinText", &MenuScript::MultiPlayerCoinText)
        .field("ProffesionalAchive", &MenuScript::ProffesionalAchive)
        .field("ExpertAchive", &MenuScript::ExpertAchive)
        .field("LegendaryAchive", &MenuScript::LegendaryAchive)
        .field("ScoreText", &MenuScript::ScoreText)
        .field("playLevelOneTimePanel", &MenuScript::playLevelOneTimePanel)
        .field("bgAudioSource", &MenuScript::bgAudioSource)
        .field("justOneTimePlay", &MenuScript::justOneTimePlay)
        .field("Stars", &MenuScript::Stars)
        .field("flags_array", &MenuScript::flags_array)
        .field("Flag", &MenuScript::Flag)
        .field("Name", &MenuScript::Name)
        .field("InsufficientPanel", &MenuScript::InsufficientPanel);
    b.op("Play_Click", &MenuScript::Play_Click)
        .op("TrainSelection_Click", &MenuScript::TrainSelection_Click)
        .op("Select_Btn", &MenuScript::Select_Btn)
        .op("PassangerTrain_Select_Click", &MenuScript::PassangerTrain_Select_Click)
        .op("CargoTrain_Select_Click", &MenuScript::CargoTrain_Select_Click)
        .op("EasyMode_Click", &MenuScript::EasyMode_Click)
        .op("ChallangeMode_Click", &MenuScript::ChallangeMode_Click)
        .op("RaceMode_Click", &MenuScript::RaceMode_Click)
        .op("StationTrainManagerMode_Click", &MenuScript::StationTrainManagerMode_Click)
        .op("TrainManagerLevelInput", &MenuScript::TrainManagerLevelInput)
        .op("TwoDTrainManagerSceneLoad", &MenuScript::TwoDTrainManagerSceneLoad)
        .op("StuntModeLevelSelection", &MenuScript::StuntModeLevelSelection)
        .op("StuntModeLevelInput", &MenuScript::StuntModeLevelInput)
        .op("StuntModeSceneLoad", &MenuScript::StuntModeSceneLoad)
        .op("ModeBack_Click", &MenuScript::ModeBack_Click)
        .op("Train_Back_Click", &MenuScript::Train_Back_Click)
        .op("CarrerMode_Back_Click", &MenuScript::CarrerMode_Back_Click)
        .op("Settings_Click", &MenuScript::Settings_Click)
        .op("SettingsBack_Click", &MenuScript::SettingsBack_Click)
        .op("AchivementsBtnClick", &MenuScript::AchivementsBtnClick)
        .op("Achivements_BackBtnClick", &MenuScript::Achivements_BackBtnClick)
        .op("QuitFunction", &MenuScript::QuitFunction)
        .op("Yes_Btn_Click", &MenuScript::Yes_Btn_Click)
        .op("No_Btn_Click", &MenuScript::No_Btn_Click)
        .op("PlayLoadLevel_Click", &MenuScript::PlayLoadLevel_Click)
        .op("PlayLoadLevelBack_Click", &MenuScript::PlayLoadLevelBack_Click)
        .op("TrainSelection_sound_", &MenuScript::TrainSelection_sound_)
        .op("click_btn_sound", &MenuScript::click_btn_sound)
        .op("ShowLeaderBoardBtn_Click", &MenuScript::ShowLeaderBoardBtn_Click)
        .op("CloseStartPanel", &MenuScript::CloseStartPanel)
        .op("TrainSelectionPanelEnable", &MenuScript::TrainSelectionPanelEnable)
        .op("cpHide", &MenuScript::cpHide)
        .op("cpShow", &MenuScript::cpShow)
        .op("ShowingAdsStart", &MenuScript::ShowingAdsStart)
        .op("UpdateProfile", &MenuScript::UpdateProfile);
    // The sequence carries its numbers in its type, 0 to 19, and the helper adds 1 to each: I = 0
    // binds "Level1_Click" to LevelN_Click<1>, I = 19 binds "Level20_Click" to LevelN_Click<20>. A
    // larger kLevelCount therefore adds names without another line here.
    bindLevelButtons(b, std::make_integer_sequence<int, kLevelCount>{});
    b.op("ButtonInput", &MenuScript::ButtonInput)
        .op("SetLevlGlow", &MenuScript::SetLevlGlow)
        .op("SelectButtonPressed", &MenuScript::SelectButtonPressed)
        .op("playLevelOneTimeFunc", &MenuScript::playLevelOneTimeFunc)
        .op("Delay_", &MenuScript::Delay_)
        .op("playLevelFunc", &MenuScript::playLevelFunc)
        .op("Level_Unlock_By_Pref", &MenuScript::Level_Unlock_By_Pref)
        .op("Play_Level_Fun", &MenuScript::Play_Level_Fun)
        .op("CheckStars", &MenuScript::CheckStars);
    b.op("SoundBtn_Click", &MenuScript::SoundBtn_Click)
        .op("VibrationBtn_Click", &MenuScript::VibrationBtn_Click)
        .op("RewardedVideoButton", &MenuScript::RewardedVideoButton)
        .op("Double_RewardedVideoButton", &MenuScript::Double_RewardedVideoButton)
        .op("OnCashCalculate", &MenuScript::OnCashCalculate)
        .op("OnDoubleCashCalculated", &MenuScript::OnDoubleCashCalculated)
        .op("FBBtn_Click", &MenuScript::FBBtn_Click)
        .op("g_plusBtn_Click", &MenuScript::g_plusBtn_Click)
        .op("TwitterBtn_Click", &MenuScript::TwitterBtn_Click)
        .op("ShowingPrivacyPolicyLink", &MenuScript::ShowingPrivacyPolicyLink)
        .op("OpenPrivacyPolicy", &MenuScript::OpenPrivacyPolicy)
        .op("RateUs", &MenuScript::RateUs)
        .op("moreGames", &MenuScript::moreGames);
  }

 private:
  // "Level1_Click" ... "Level20_Click", one pattern (levelClick).
  template <class B, int... I>
  static void bindLevelButtons(B& b, std::integer_sequence<int, I...>) {
    (b.op("Level" + std::to_string(I + 1) + "_Click", &MenuScript::LevelN_Click<I + 1>), ...);
  }

  // Click feedback: btn_click on the menu's own audio source while sound is on.
  void click();
  static bool soundOn();
  // An empty Ref is passed over without a log entry, so callers need no null checks, but a panel
  // missing from the scene gives no sign of it here.
  static void show(const Ref<GameObject>& o, bool shown) {
    if (GameObject* g = o.get()) g->setActive(shown);
  }
  void hideLevelGridsAndMenu();  // MenuPanel, ModePanel and both level grids
  void showCoins();

  // Start-up steps.
  void moveStuntModeFirst();
  void detectFirstRunLanguage();
  // The level whose button the return routing pressed, or 0.
  int routeReturn();
  // Leaves both keys with a plain "True" or "False". An empty sound status becomes "True"
  // silently, other unknown text does so with a warning, and for vibration everything except
  // "False" counts as on. syncSoundSwitch relies on this, since it ignores other sound values.
  void applySoundAndVibration();  // menu_settings.cpp
  void normaliseLanguage();
  // SoundBtn_Click depends on this step: without it a press would be saved, but the faces and the
  // music would stay as they were until the next menu start.
  void syncSoundSwitch();          // menu_settings.cpp, every frame

  // Back key: the back handler of the panel on top.
  void onBackKey();

  // Scene loads that come back to the grid when they fail.
  enum class Origin { Level, TwoD, Stunt };
  Routine indicatorRoutine();
  Routine levelLoaderRoutine();
  // The load and the text are passed by value because a coroutine outlives the call that starts
  // it: its frame keeps these copies, while a reference could dangle after the first wait.
  Routine watchLoad(std::shared_ptr<AsyncLoad> load, Origin origin, std::string what);
  void loadFailed(Origin origin, const std::string& what, const std::string& error);
  void loadNamedScene(const char* name, Origin origin);

  // Rewards and links.
  void offerCoins(void (MenuScript::*reward)());
  Routine delay();
};

}  // namespace rh
