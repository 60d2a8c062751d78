// Level selection on the menu: the twenty level buttons (one pattern and a
// table of how each level differs), the pick-then-select pair, the video
// unlock and the play-once path.
#include <string>

#include "menu/briefings.h"
#include "menu/level_rules.h"
#include "menu/menu_script.h"
#include "progress/keys.h"
#include "services/ads_manager_wrapper.h"

namespace rh {

namespace {

// What a locked level button does.
enum class Locked {
  Offer,            // the video offer and "watch video"
  OfferFromSecond,  // the same from the second locked press of the menu's life
  ClickOnly,
};

struct LevelButtonRule {
  bool recordsSelection;  // selectedLevelNum := N
  bool inLines;           // "in N" / "in in N" when open
  Locked locked;
};

constexpr LevelButtonRule ruleFor(int n) {
  const bool career = n >= 2 && n <= 15;
  return {career, n >= 2 && n <= 11,
          n == 3 ? Locked::OfferFromSecond : (n >= 17 ? Locked::ClickOnly : Locked::Offer)};
}

// Level N open for the stored train kind by its own keys: the select
// button's test, which it applies to every level number.
bool openByKindKeys(int n, bool* cargo = nullptr) {
  const int kind = Keys::TrainDB.get();
  const bool byCargo = kind == 1 && Keys::CUnlockedLevel.get(n) == 1;
  if (cargo) *cargo = byCargo;
  return (kind == 0 && Keys::UnlockedLevel.get(n) == 1) || byCargo;
}

bool chinese() { return Keys::LanguageSet.get() == 1; }

void debugLine(const std::string& text) { engine().log().debug(text); }

}  // namespace

void MenuScript::levelClick(int n) {
  if (n < 1 || n > kLevelCount) {
    engine().log().error("MenuScript: no level button " + std::to_string(n));
    return;
  }
  const LevelButtonRule rule = ruleFor(n);
  if (rule.recordsSelection) selectedLevelNum = n;
  if (n == 2)
    debugLine("ara haunlock leve 2 = " + std::to_string(Keys::UnlockedLevel.get(2)) +
              " cUnlock = " + std::to_string(Keys::CUnlockedLevel.get(2)) + " trainDb" +
              std::to_string(Keys::TrainDB.get()));
  if (IsOpen(n)) {
    if (rule.inLines) {
      bool cargo = false;
      openByKindKeys(n, &cargo);
      debugLine((cargo ? "in in " : "in ") + std::to_string(n));
    }
    LevelCounter = n + 1;
    if (Text* t = InstructionText.get()) t->setText(levelButtonBriefing(n, chinese(), Keys::TrainDB.get()));
    hideLevelGridsAndMenu();
    show(InstructionPanel, true);
    click();
    return;
  }
  switch (rule.locked) {
    case Locked::OfferFromSecond:
      if (!justOneTimePlay) {
        justOneTimePlay = true;
        break;
      }
      [[fallthrough]];
    case Locked::Offer:
      show(playLevelOneTimePanel, true);
      debugLine("watch video");
      break;
    case Locked::ClickOnly: break;
  }
  click();
}

void MenuScript::ButtonInput(int data) {
  click();
  CurrentLevel = data;
  selectedLevelNum = data;
}

void MenuScript::SetLevlGlow(int index) {
  auto glow = [this](int i) {
    if (i < 0 || i >= int(levelGlow.size())) {
      engine().log().error("MenuScript: levelGlow has no element " + std::to_string(i) + " (" +
                           std::to_string(levelGlow.size()) + " elements)");
      return;
    }
    show(levelGlow[size_t(i)], true);
  };
  for (const Ref<GameObject>& g : levelGlow) show(g, false);
  glow(index);
  glow(CurrentLevel);
}

// The briefing's play button. A locked level loads only when the play-once
// path set it up; otherwise the video offer shows instead of a load.
void MenuScript::SelectButtonPressed() {
  const int n = selectedLevelNum;
  newLevelNo = CurrentLevel.get();
  click();
  bool load = true;
  if (n == 1) {
    LevelCounter = 2;
    hideLevelGridsAndMenu();
  } else {
    debugLine(std::to_string(Keys::CUnlocdLevel.get(n)));
    bool cargo = false;
    if (openByKindKeys(n, &cargo)) {
      LevelCounter = n + 1;
      hideLevelGridsAndMenu();
      if (cargo) debugLine("in in 3");
    } else {
      debugLine("watch video");
      load = playLevelOneTimeCheck && LevelCounter == n + 1;
    }
  }
  if (load) {
    click();
    PlayLoadLevel_Click();
  } else {
    show(playLevelOneTimePanel, true);
  }
  lvl_Index = n;
  Keys::lastSelectedLevel.set(n);
}

// ---- video unlock and play-once ----

void MenuScript::playLevelOneTimeFunc() {
  AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get().get();
  if (ads && ads->IsRewardedVideoAvailable()) {
    Ref<MenuScript> self(this);
    ads->ShowRewardedVideo([self] {
      if (MenuScript* m = self.get()) m->Delay_();
    });
    return;
  }
  debugLine("Play Watch Video Panel11223344");
  if (ads)
    if (GameObject* notice = ads->not_Availavle.get()) notice->setActive(true);
  show(playLevelOneTimePanel, false);
}

void MenuScript::Delay_() { startRoutine(delay()); }

Routine MenuScript::delay() {
  co_await wait::seconds(0.1);
  playLevelFunc();
}

void MenuScript::playLevelFunc() { Level_Unlock_By_Pref(); }

void MenuScript::Level_Unlock_By_Pref() {
  LevelCounter = 2;
  const int n = selectedLevelNum;
  if (n >= 2 && n <= 11) {
    Keys::UnlockedLevel.set(n, 1);
    Keys::Completed.set(n - 1, 1);
    show(playLevelOneTimePanel, false);
  } else if (n >= 12 && n <= 14) {
    Keys::UnlockedLevel.set(n, 1);
    show(playLevelOneTimePanel, false);
  } else if (n == 15) {
    Keys::UnlockedLevel.set(15, 1);
    Keys::AchivementUnlocked.set(1);
    show(playLevelOneTimePanel, false);
  } else if (n == 16) {
    Keys::AchivementUnlocked.set(1);
  }
}

void MenuScript::Play_Level_Fun() {
  const int n = selectedLevelNum;
  debugLine("Run Time1122");
  goBacktoCareerLevelSelection = true;
  show(playLevelOneTimePanel, false);
  playLevelOneTimeCheck = true;
  if (n < 2 || n > 15) return;
  LevelCounter = n + 1;
  if (Text* t = InstructionText.get()) t->setText(playOnceBriefing(n, chinese()));
  hideLevelGridsAndMenu();
  show(InstructionPanel, true);
}

void MenuScript::CheckStars() {
  int highest = 0;
  for (int i = 0; i <= 9; ++i)
    if (Keys::CUnlockedLevel.get(i) == 1) highest = i;
  for (int s = 0; s <= highest - 2; ++s) {
    if (s >= int(Stars.size())) {
      engine().log().error("MenuScript: Stars has no element " + std::to_string(s) + " (" +
                           std::to_string(Stars.size()) + " elements)");
      return;
    }
    show(Stars[size_t(s)], false);
  }
}

}  // namespace rh
