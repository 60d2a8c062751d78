#pragma once
// The menu framework's game manager: the screen a scene opens on
// (initialState), a mirror of the top of the menu stack (Stack_Peek) and the
// NavigationManager that parks each scene's menu stack while the scene is
// away. It outlives scene loads: the first GameManager (made by the accessor
// or placed in a scene) is kept across loads and is the instance. A scene
// that places another one on a later visit only lends that scene its
// initialState; it is not kept, and its end does not end the instance.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/singleton.h"
#include "platform/ui/ui_event.h"

namespace rh {

enum class GameState { MainMenuScene = 0, SelectionScene = 1, GamePlayScene = 2, ExitPanel = 3, DummyScene = 4 };

template <class E>
struct EnumTraits;
template <>
struct EnumTraits<GameState> {
  static constexpr std::pair<const char*, GameState> names[] = {{"MainMenuScene", GameState::MainMenuScene},
                                                                {"SelectionScene", GameState::SelectionScene},
                                                                {"GamePlayScene", GameState::GamePlayScene},
                                                                {"ExitPanel", GameState::ExitPanel},
                                                                {"DummyScene", GameState::DummyScene}};
};
const char* gameStateName(GameState g);
std::optional<GameState> gameStateNamed(std::string_view name);

// An event without arguments, wired in scene files like a button's onClick.
using CustomEvents = UiEvent<>;

// Each scene's parked menu stack, by scene name.
class NavigationManager {
 public:
  std::map<std::string, std::vector<GameState>, std::less<>> navigationStacks;

  // Loads the scene named sceneName; g is not used.
  void SwitchSceneAndState(const std::string& sceneName, GameState g);
};

class GameManager final : public Singleton<GameManager> {
 public:
  using GameState = rh::GameState;
  static constexpr const char* kFullName = "GameManager";
  static constexpr const char* kTypeName = kFullName;

  GameState initialState = GameState::MainMenuScene;  // first screen of a scene with no parked stack
  GameState Stack_Peek = GameState::MainMenuScene;    // the top of the menu stack
  PerInstance<NavigationManager> navigationManager;
  CustomEvents GameStateChanged;  // listened to while enabled; nothing raises it
  int GamePlayCount = 0;
  bool Call_Rate_Us = false;

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  // Replaces the base's rule: only the instance's end ends the instance.
  void onDestroy() override;

  // Loads sceneName through the navigation manager (for buttons).
  void SwitchScene(std::string sceneName) { navigationManager->SwitchSceneAndState(sceneName, Stack_Peek); }

  static void bind(auto& b) {
    b.field("initialState", &GameManager::initialState)
        .field("Stack_Peek", &GameManager::Stack_Peek)
        .field("GameStateChanged", &GameManager::GameStateChanged)
        .field("GamePlayCount", &GameManager::GamePlayCount)
        .field("Call_Rate_Us", &GameManager::Call_Rate_Us);
    b.op("SwitchSceneAndState", &GameManager::SwitchScene);
  }

 private:
  PerInstance<int> listener_;
};

}  // namespace rh
