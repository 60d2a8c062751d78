#pragma once
// Labels of the menu and result panels that show a level number or the coin
// balance in the text label of their own object.
#include <string>

#include "menu/menu_statics.h"
#include "platform/behaviour.h"
#include "platform/ui/text.h"
#include "progress/keys.h"

namespace rh {

// A label written once, when it starts: Source gives the type name, the
// prefix and the number.
template <class Source>
class StartLevelLabel final : public Behaviour {
 public:
  static constexpr const char* kTypeName = Source::kTypeName;

  void onStart() override {
    if (Text* label = gameObject().getComponent<Text>()) label->setText(Source::kPrefix + std::to_string(Source::value()));
  }
};

struct LevelNoSource {
  static constexpr const char* kTypeName = "ShowLevelNo";
  static constexpr const char* kPrefix = "LEVEL NO : ";
  static int value() { return MenuStatics::selectedLevelNum; }
};
struct CurrentLevelSource {
  static constexpr const char* kTypeName = "ShowCurrentLevel";
  static constexpr const char* kPrefix = "Level No: ";
  static int value() { return Keys::StuntSelectedLevel.get() + 1; }  // the stored level counts from 0
};
struct StuntLevelNoSource {
  static constexpr const char* kTypeName = "ShowStuntLevelNo";
  static constexpr const char* kPrefix = "LEVEL NO : ";
  static int value() { return Keys::StuntSelectedLevel.get(); }
};

using ShowLevelNo = StartLevelLabel<LevelNoSource>;
using ShowCurrentLevel = StartLevelLabel<CurrentLevelSource>;
using ShowStuntLevelNo = StartLevelLabel<StuntLevelNoSource>;

// The coin balance, kept current every frame.
class ShowNoOfCoins final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "ShowNoOfCoins";

  void onFrame() override {
    Text* label = gameObject().getComponent<Text>();
    if (!label) return;
    std::string coins = std::to_string(Keys::HighScoreDB.get());
    if (label->text() != coins) label->setText(std::move(coins));
  }
  // Reads the stored cash and changes nothing (kept for scene connections).
  void ChechCash() { (void)Keys::cash.get(); }
  static void bind(auto& b) { b.op("ChechCash", &ShowNoOfCoins::ChechCash); }
};

}  // namespace rh
