#pragma once
// What the service behaviours need of game behaviours that arrive later: the
// menu's level unlock, the level's train controller and the delayed start
// screen. Those behaviours implement these small interfaces; until then a
// missing one is skipped, and tests use stand-ins.
#include "platform/behaviour.h"

namespace rh {

// The main menu (MenuScript): unlocks the chosen level after a rewarded video.
class LevelUnlocker {
 public:
  virtual ~LevelUnlocker() = default;
  virtual void playLevelFunc() = 0;
};

// The level's train controller (TrainMove): one body object per train index
// in each of its two arrays (`set` 0: trainBody, 1: trainBody2).
class TrainBodySource {
 public:
  virtual ~TrainBodySource() = default;
  virtual GameObject* trainBodyAt(int set, int index) const = 0;
};

// The screen that holds the level until play is pressed (DisableAfterDelay).
class GameStarter {
 public:
  virtual ~GameStarter() = default;
  virtual void StartGame() = 0;
};

// The first component on `o` that implements I, or nullptr.
template <class I>
I* seamOn(const GameObject* o) {
  if (!o) return nullptr;
  for (const auto& c : o->components())
    if (I* i = dynamic_cast<I*>(c.get())) return i;
  return nullptr;
}

template <class I>
I* seamOn(Component* c) {
  return dynamic_cast<I*>(c);
}

}  // namespace rh
