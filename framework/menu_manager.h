#pragma once
// Keeps the stack of menu screens of one scene: shows the screen on top and
// hides the one below unless the new one is a popup. In Objects mode the menus
// are scene objects switched on and off; in Templates mode each is a template
// copied under the object tagged "Root" when shown and destroyed when hidden.
// When its scene ends the stack is parked in the GameManager's
// NavigationManager; the next visit to that scene takes it back.
//
// Popping needs a screen left below the top, and PopMenuToState(g) needs g on
// the stack: otherwise an error line and nothing changes. A state bound to
// two menus in scene data is a load error naming both; one bound in code is
// an error line naming both, and the first is kept.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/base_menu.h"

namespace rh {

class MenuManager final : public Singleton<MenuManager> {
 public:
  static constexpr const char* kFullName = "MenuManager";
  static constexpr const char* kTypeName = kFullName;

  enum class Mode { Templates = 0, Objects = 1 };

  std::vector<Ref<BaseMenu>> menus;  // every menu of the scene
  Mode mode = Mode::Templates;
  PerInstance<std::map<GameState, Ref<BaseMenu>>> menuTable;
  PerInstance<std::vector<GameState>> navigationStack;  // newest last
  PerInstance<std::map<GameState, Ref<BaseMenu>>> createdMenus;

  void onCreate() override;
  // Replaces the base's hook (the flag stays clear): parks the stack.
  void onDestroy() override;

  void PushMenu(GameState g);
  void PopMenu();
  void PopMenuToState(GameState g);
  void ShowMenuAtState(GameState g) { ShowMenu(GetMenuForState(g)); }
  void HideMenuAtState(GameState g) { HideMenu(GetMenuForState(g)); }
  void HideAllMenus();
  void ShowMenu(BaseMenu* bm);
  void HideMenu(BaseMenu* bm);
  BaseMenu* GetMenuForState(GameState g) const;
  std::optional<GameState> NavigationStackPeek() const;
  void PurgeNavigationStack();
  void HandleGameStateChanged(GameState) {}
  void InformGameManager(GameState) {}

  // Whether `menu` answers this frame's back key: it shows the top state and
  // no menu has answered it this frame.
  bool takeBackKey(const BaseMenu& menu);

  // A scene whose menus bind one state twice does not load: the message names both.
  static std::string checkStates(const MenuManager& m);

  static void bind(auto& b) {
    b.field("menus", &MenuManager::menus).field("mode", &MenuManager::mode);
    b.check(&MenuManager::checkStates);
    b.op("PushMenu", &MenuManager::pushNamed)
        .op("PopMenu", &MenuManager::PopMenu)
        .op("PopMenuToState", &MenuManager::popToNamed)
        .op("ShowMenuAtState", &MenuManager::showNamed)
        .op("HideMenuAtState", &MenuManager::hideNamed)
        .op("HideAllMenus", &MenuManager::HideAllMenus)
        .op("PurgeNavigationStack", &MenuManager::PurgeNavigationStack);
  }

 private:
  // Scene data names states; an unknown name is an error line.
  void pushNamed(std::string g);
  void popToNamed(std::string g);
  void showNamed(std::string g);
  void hideNamed(std::string g);
  std::optional<GameState> stateNamed(const std::string& g, const char* op) const;
  GameState initialStateOfScene() const;
  void setPeek(GameState g);

  PerInstance<std::string> scene_;  // the scene this manager's stack belongs to
  PerInstance<uint64_t> backFrame_{~uint64_t(0)};
};

template <>
struct EnumTraits<MenuManager::Mode> {
  static constexpr std::pair<const char*, MenuManager::Mode> names[] = {{"Templates", MenuManager::Mode::Templates},
                                                                        {"Objects", MenuManager::Mode::Objects}};
};

}  // namespace rh
