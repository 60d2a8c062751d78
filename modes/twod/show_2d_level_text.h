#pragma once
// The 2D result panels' level label: "LEVEL NO : n", n counted from 1.
#include <string>

#include "menu/menu_script.h"
#include "platform/behaviour.h"
#include "platform/ui/text.h"

namespace rh {

class Show2DLevelText final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Show2DLevelText";

  void onEnable() override {
    if (Text* t = gameObject().getComponent<Text>())
      t->setText("LEVEL NO : " + std::to_string(MenuScript::TrainManagerSelectedLevel + 1));
  }
  static void bind(auto&) {}
};

}  // namespace rh
