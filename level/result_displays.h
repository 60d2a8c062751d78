#pragma once
// Small displays of the result and menu panels: stars, coins and the level
// number. Each reads its value once, when it starts or is enabled.
#include <string>
#include <vector>

#include "menu/menu_script.h"
#include "platform/audio/audio_source.h"
#include "platform/behaviour.h"
#include "platform/ui/text.h"
#include "progress/keys.h"

namespace rh {

// Hides Stars when the stored key named by ID reads 1 (a level already starred).
class CheckStars final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "CheckStars";
  std::string ID;  // a stored key
  Ref<GameObject> Stars;

  void onStart() override;
  static void bind(auto& b) { b.field("ID", &CheckStars::ID).field("Stars", &CheckStars::Stars); }
};

// Shows the three stars one after another in real time, so a result panel
// shown with time stopped still fills them.
class AnimateStars final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "AnimateStars";
  std::vector<Ref<GameObject>> stars;  // three

  void onStart() override { startRoutine(Reveal()); }
  static void bind(auto& b) { b.field("stars", &AnimateStars::stars); }

 private:
  Routine Reveal();
};

// The third star of the 2D mode's result: earned on its first three levels.
class StarsByLevels final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "StarsByLevels";
  Ref<GameObject> star3;

  void onEnable() override {
    if (GameObject* s = star3.get()) s->setActive(MenuScript::TrainManagerSelectedLevel < 3);
  }
  static void bind(auto& b) { b.field("star3", &StarsByLevels::star3); }
};

// Holds the star sounds of a result panel; only the first source is taken
// and none is played.
class StarsSound final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "StarsSound";
  Ref<GameObject> starSound1;
  Ref<GameObject> starSound2;
  Ref<GameObject> starSound3;
  Ref<AudioSource> starsSound;  // taken from starSound1 at start
  Ref<AudioSource> starsSound2;
  Ref<AudioSource> starsSound3;

  void onStart() override {
    if (GameObject* o = starSound1.get()) starsSound = Ref<AudioSource>(o->getComponent<AudioSource>());
  }
  static void bind(auto& b) {
    using T = StarsSound;
    b.field("starSound1", &T::starSound1)
        .field("starSound2", &T::starSound2)
        .field("starSound3", &T::starSound3)
        .field("starsSound", &T::starsSound)
        .field("starsSound2", &T::starsSound2)
        .field("starsSound3", &T::starsSound3);
  }
};

// The coin count under "cash" in the text on its own object (nothing writes
// that key, so it reads 0).
class Coins final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Coins";
  void onEnable() override {
    if (Text* t = gameObject().getComponent<Text>()) t->setText(std::to_string(Keys::cash.get()));
  }
  static void bind(auto&) {}
};

// "LEVEL NO : n" for the level being played: the one picked on the grid when
// the player came from it, else the career's next level.
class CurrentNoGet final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "CurrentNoGet";
  void onStart() override {
    const int n = MenuScript::goBacktoCareerLevelSelection ? MenuScript::selectedLevelNum : MenuScript::newLevelNo;
    if (Text* t = gameObject().getComponent<Text>()) t->setText("LEVEL NO : " + std::to_string(n));
  }
  static void bind(auto&) {}
};

}  // namespace rh
