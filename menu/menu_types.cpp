// The behaviours of this folder, one line each.
#include "menu/button_guards.h"
#include "menu/daily_reward.h"
#include "menu/language.h"
#include "menu/level_labels.h"
#include "menu/level_unlock.h"
#include "menu/loading_screens.h"
#include "menu/menu_script.h"
#include "menu/panel_switch.h"
#include "menu/tractor_container.h"
#include "menu/train_move_menu.h"
#include "menu/train_selection_arrows.h"
#include "platform/data/binding.h"
#include "platform/data/static_registry.h"

namespace rh {

// Registers the folder's behaviours by type alone; MenuScript and PanelSwitch, for instance, bring
// their name and bindings along as kTypeName and bind. A new behaviour needs its header included
// above and a line here. The ten statics that follow are registered by name and without r;
// _instance, which holds a Ref, is not among them.
void registerMenuTypes(Registry& r) {
  registerType<MenuScript>(r);
  registerType<PanelSwitch>(r);
  registerType<TractorContainer>(r);
  registerType<trainselectionarrows>(r);
  registerType<TrainSeelectionIndicator>(r);
  registerType<TrainMoveMenu>(r);
  registerType<TrainScriptFalseMenu>(r);
  registerType<LevelUnlock>(r);
  registerType<UnlockRaceLevels>(r);
  registerType<LevelButton>(r);
  registerType<LevelButtonsControl>(r);
  registerType<ShowLevelNo>(r);
  registerType<ShowCurrentLevel>(r);
  registerType<ShowStuntLevelNo>(r);
  registerType<ShowNoOfCoins>(r);
  registerType<DailyRewardNew>(r);
  registerType<levelLoadingMenuStart>(r);
  registerType<DisableRaceModeLoadingPanel>(r);
  registerType<LanguageLabel>(r);
  registerType<LanguageObjects>(r);
  registerType<StartAndStopButtonsStats>(r);
  registerType<SetModesHierarchy>(r);
  // Run statics the automation reads and sets (`static get MenuScript.lvl_Index`).
  registerStatic("MenuScript.newLevelNo", MenuScript::newLevelNo);
  // The text before the dot is only part of the label: lvl_Index is a member of MenuStatics, so
  // this is the same variable as MenuStatics::lvl_Index.
  registerStatic("MenuScript.lvl_Index", MenuScript::lvl_Index);
  registerStatic("MenuScript.selectedLevelNum", MenuScript::selectedLevelNum);
  registerStatic("MenuScript.CurrentLevel", MenuScript::CurrentLevel);
  registerStatic("MenuScript.playLevelOneTimeCheck", MenuScript::playLevelOneTimeCheck);
  registerStatic("MenuScript.isOpenLevelScreen", MenuScript::isOpenLevelScreen);
  // Counts from 0 while lvl_Index counts from 1, so a script picks the first 2D level with 0 but
  // the first career level with 1.
  registerStatic("MenuScript.TrainManagerSelectedLevel", MenuScript::TrainManagerSelectedLevel);
  registerStatic("MenuScript.stuntModeSelectedLevel", MenuScript::stuntModeSelectedLevel);
  registerStatic("MenuScript.goBacktoCareerLevelSelection", MenuScript::goBacktoCareerLevelSelection);
  registerStatic("MenuScript.active_any_panel", MenuScript::active_any_panel);
  (void)r;
}

}  // namespace rh
