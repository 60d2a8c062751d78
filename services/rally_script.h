/*
 * Keeps one RallyScript object alive across loads and offers static service calls that need no
 * instance. The calls return without effect, apart from AuthenticateToGameCenter, which writes a
 * debug line.
 */
#pragma once
// Hooks for a game-services SDK (sign-in, achievements, leaderboards). This
// version connects none: the operations are empty, behind the names a later
// SDK would take.
#include <cstdint>
#include <string>

#include "platform/behaviour.h"

namespace rh {

class RallyScript final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "RallyScript";
  static inline RunStatic<Ref<RallyScript>> instance{Ref<RallyScript>()};

  void onCreate() override {
    // A second object destroys itself and returns before touching instance, so the first stays
    // registered. The test against this lets onCreate run again on the registered object without
    // destroying it.
    if (RallyScript* other = instance.get().get(); other && other != this) {
      world().destroy(&gameObject());
      return;
    }
    instance = Ref<RallyScript>(this);
    world().keepAcrossLoads(&gameObject());
  }
  static void SignInUser() {}
  static void UnlockAchievement(const std::string& achievementId) {}
  static void RevealAcievement(const std::string& achievementId) {}
  static void IncrementAchievement(const std::string& achievementId, int stepsToIncrement) {}
  static void ShowAchiementUI() {}
  static void AddScoreToLeaderboard(const std::string& leaderboardId, int64_t score) {}
  static void ShowLeaderboardUI() {}
};

// Nothing is kept per object here, and unlike RallyScript duplicates are not removed.
class LeaderboardManager final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "LeaderboardManager";
  static void AuthenticateToGameCenter() { Engine::current().log().debug("Authenicate Call"); }
  static void ReportScore(int64_t score, const std::string& leaderboardID) {}
  static void ShowLeaderboard() {}
};

}  // namespace rh
