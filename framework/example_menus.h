#pragma once
// The framework's example screens: how a menu pushes the next screen, talks
// to the particle manager and replaces the back key.
#include <string>

#include "framework/base_menu.h"
#include "platform/render/renderers.h"

namespace rh {



class MainMenuScene final : public BaseMenu {
 public:
  static constexpr const char* kFullName = "MainMenuScene";
  static constexpr const char* kTypeName = kFullName;

  void onStart() override;  // shows the Appreciation effect for 5 s
  void Play() { pushState(GameState::SelectionScene); }
  void OnFinishedTest(std::string abc, int a, GameObject* hello);
  void OnFinishedTest(GameObject* hello);
  void OnBackBtnPress() override;

  static void bind(auto& b) {
    b.op("Play", &MainMenuScene::Play)
        .op("OnFinishedTest", static_cast<void (MainMenuScene::*)(GameObject*)>(&MainMenuScene::OnFinishedTest));
  }

  static void pushState(GameState g);
};

class SelectionScene final : public BaseMenu {
 public:
  static constexpr const char* kFullName = "SelectionScene";
  static constexpr const char* kTypeName = kFullName;

  Ref<SpriteRenderer> sp;  // declared by the screen, not used

  void onStart() override;  // shows ParticleManager.LevelCompleted
  void GoAhead();
  void Delay() {}
  void OnBackBtnPress() override;

  static void bind(auto& b) {
    b.field("sp", &SelectionScene::sp);
    b.op("GoAhead", &SelectionScene::GoAhead).op("Delay", &SelectionScene::Delay);
  }
};

class Gameplay final : public BaseMenu {
 public:
  static constexpr const char* kFullName = "Gameplay";
  static constexpr const char* kTypeName = kFullName;

  void Play() { MainMenuScene::pushState(GameState::SelectionScene); }
  void OnFinishedTest(std::string abc, int a, GameObject* hello);

  static void bind(auto& b) { b.op("Play", &Gameplay::Play); }
};

class DummyScene final : public BaseMenu {
 public:
  static constexpr const char* kFullName = "DummyScene";
  static constexpr const char* kTypeName = kFullName;

  void OnBackBtnPress() override;

  static void bind(auto&) {}
};

// A development button's target: writes one event-log line tagged with this
// class's name (the FrameworkDemo scene).
class FrameworkDemoButton final : public Behaviour {
 public:
  static constexpr const char* kFullName = "FrameworkDemoButton";
  static constexpr const char* kTypeName = kFullName;

  void LogLine(std::string message);

  static void bind(auto& b) { b.op("LogLine", &FrameworkDemoButton::LogLine); }
};

}  // namespace rh
