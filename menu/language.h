#pragma once
// Texts and objects that follow the stored language every frame, so a change
// of "LanguageSet" shows at once on every open panel.
#include <string>

#include "platform/behaviour.h"
#include "platform/ui/text.h"
#include "progress/keys.h"

namespace rh {

// Sets the text label on its object to ChineseText or EnglishText.
class LanguageLabel final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "LanguageLabel";
  std::string EnglishText;
  std::string ChineseText;

  void onFrame() override {
    Text* label = gameObject().getComponent<Text>();
    if (!label) return;
    const std::string& wanted = Keys::LanguageSet.get() != 0 ? ChineseText : EnglishText;
    // Setting the same text again would only throw away its laid-out form.
    if (label->text() != wanted) label->setText(wanted);
  }
  static void bind(auto& b) {
    b.field("EnglishText", &LanguageLabel::EnglishText).field("ChineseText", &LanguageLabel::ChineseText);
  }
};

// Shows one of two objects by the stored language.
class LanguageObjects final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "LanguageObjects";
  Ref<GameObject> English_Object;
  Ref<GameObject> Chinese_Object;

  void onFrame() override {
    const bool chinese = Keys::LanguageSet.get() != 0;
    if (GameObject* o = Chinese_Object.get()) o->setActive(chinese);
    if (GameObject* o = English_Object.get()) o->setActive(!chinese);
  }
  static void bind(auto& b) {
    b.field("English_Object", &LanguageObjects::English_Object).field("Chinese_Object", &LanguageObjects::Chinese_Object);
  }
};

}  // namespace rh
