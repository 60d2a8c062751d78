// The behaviours of this folder, one line each.
#include "menu/button_guards.h"
#include "menu/daily_reward.h"
#include "menu/language.h"
#include "menu/level_labels.h"
#include "menu/level_unlock.h"
#include "menu/loading_screens.h"
#include "menu/panel_switch.h"
#include "menu/tractor_container.h"
#include "menu/train_move_menu.h"
#include "menu/train_selection_arrows.h"
#include "platform/data/binding.h"

namespace rh {

void registerMenuTypes(Registry& r) {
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
  (void)r;
}

}  // namespace rh
