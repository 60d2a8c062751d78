#pragma once
// The race mode's manager. So far only the player's junction choice that the
// throttle's junction decision reads (Left_Right, set by the left and right
// buttons through SetTurn) and its single instance; the race set-up,
// countdown and payout are still to come.
#include "platform/behaviour.h"

namespace rh {

class RaceManager final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "RaceManager";
  static inline RunStatic<Ref<RaceManager>> _instance{Ref<RaceManager>()};
  static inline RunStatic<bool> FromRaceMode{false};  // back from a race: the menu opens the race level grid
  int Left_Right = 0;  // 1 left, -1 right, 0 none
  Ref<Transform> MiniMap;  // its second child holds the result label

  void SetTurn(int dir) { Left_Right = dir; }
  // The finish and crash triggers report the race's end here; the first
  // report decides. Only the outcome is recorded so far: the race flow
  // (payout, result panel, way back to the menu) fills this in.
  void EndRace(bool win) {
    if (raceEnded) return;
    raceEnded = true;
    playerWon = win;
  }
  bool raceEnded = false;
  bool playerWon = false;

  void onCreate() override { _instance = Ref<RaceManager>(this); }
  static void bind(auto& b) {
    b.field("Left_Right", &RaceManager::Left_Right).field("MiniMap", &RaceManager::MiniMap);
    b.op("SetTurn", &RaceManager::SetTurn);
  }
};

}  // namespace rh
