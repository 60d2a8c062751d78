#pragma once
// One menu screen, bound to the GameState it shows. The screen on top of the
// menu stack answers the device back key (Escape, or a controller's Back)
// once per frame through OnBackBtnPress(); by default it goes back one screen,
// and with a single screen left it opens ExitPanel.
#include "framework/game_manager.h"

namespace rh {

class BaseMenu : public Behaviour {
 public:
  static constexpr const char* kFullName = "BaseMenu";
  static constexpr const char* kTypeName = kFullName;

  GameState state = GameState::MainMenuScene;
  bool isPopup = false;  // opened over the screen below without hiding it

  void onFrame() override;
  virtual void OnBackBtnPress();

  static bool backKeyDown();

  static void bind(auto& b) {
    b.field("state", &BaseMenu::state).field("isPopup", &BaseMenu::isPopup);
    b.op("OnBackBtnPress", &BaseMenu::OnBackBtnPress);
  }
};

}  // namespace rh
