#pragma once
// Hints that show until the player has seen them: a panel dismissed for good
// through its own button (Turtorial, keyed by a stored name the scene
// chooses), a hint that shows only until the first level is started
// (tutorial_part), and a scene switch that turns a set of lesson triggers on
// or off (ABTestingForTutorial).
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/ui/selectable.h"

namespace rh {

class Turtorial final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Turtorial";
  int type = 0;                 // 0: the panel closes through the button on this object
  std::string Name;             // stored int key: 1 once this panel was dismissed
  Ref<GameObject> TutorialPanel;

  void onCreate() override;
  void onDestroy() override;

  static void bind(auto& b) {
    b.field("type", &Turtorial::type).field("Name", &Turtorial::Name).field("TutorialPanel", &Turtorial::TutorialPanel);
  }

 private:
  void dismiss();
  void destroyPanel();
  PerInstance<Ref<Button>> button_;  // the button listened to, to let go of it
  PerInstance<int> listener_{-1};
};

class tutorial_part final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "tutorial_part";
  void onEnable() override;
  static void bind(auto&) {}
};

class ABTestingForTutorial final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "ABTestingForTutorial";
  std::vector<Ref<GameObject>> colliders;  // lesson triggers
  bool Enable = false;

  void onStart() override {
    for (const Ref<GameObject>& c : colliders)
      if (GameObject* o = c.get()) o->setActive(Enable);
  }

  static void bind(auto& b) {
    b.field("colliders", &ABTestingForTutorial::colliders).field("Enable", &ABTestingForTutorial::Enable);
  }
};

}  // namespace rh
