#pragma once
// What the career-level playthroughs share: a fixture on the real level scene
// and the driving steps a player takes with the HUD's widgets (the lever, the
// track-change slider, the brake). Steps that check use ASSERT_*, so callers
// wrap them in ASSERT_NO_FATAL_FAILURE to stop at the first broken step.
#include <functional>
#include <limits>
#include <string>

#include "actors/ai_car_script.h"
#include "driving/train_collision_script.h"
#include "level/game_master.h"
#include "menu/menu_statics.h"
#include "platform/path/spline_controller.h"
#include "progress/keys.h"
#include "tests/level/hud_paths.h"
#include "tests/support/game_fixture.h"

namespace rh::test {

inline constexpr const char* kDrivePanel = "Canvas/PanelRaceBtnsPanel";
inline constexpr const char* kTrackSlider = "Canvas/PanelRaceBtnsPanel/TrackChangePanel/TrackChangeSlider";
// A train braked from 12 units/s (108 km/h) runs on 72.4 units.
inline constexpr float kBrakeRun = 72.4f;

// A level scene driven frame by frame, with the player's widgets.
class PlaythroughTest : public GameTest {
 protected:
  SplineController& loco() const { return component<SplineController>("Train"); }
  const TrainCollisionScript& train() const { return component<TrainCollisionScript>("Train"); }
  bool onLine(const char* path) const {
    const Spline* s = loco().Spline.get();
    return s && &s->gameObject() == find(path);
  }
  float timeScale() const { return engine().clock().timeScale(); }
  // Frames until `done` holds; false after `limit` seconds of unscaled time (60 frames a second).
  bool until(const std::function<bool()>& done, double limit) {
    for (int i = 0, n = int(limit * 60); i < n; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }

  void lever(const char* value) { ASSERT_TRUE(exec(std::string("value ") + kLever + " " + value).ok); }
  void slide(const char* value) { ASSERT_TRUE(exec(std::string("value ") + kTrackSlider + " " + value).ok); }

  // Loads the level, lets the intro run 1.5 s and skips the rest of it.
  void startLevel(const char* scene, int level) {
    start(scene);
    ASSERT_EQ(run().startError(), "");
    frames(1);
    EXPECT_EQ(component<GameMaster>("GameMaster").levelNum, level);
    step(1.5);
    ASSERT_TRUE(active("Canvas/SkipBtn"));
    click("Canvas/SkipBtn");
    frames(1);
    ASSERT_TRUE(active(kDrivePanel)) << "the skip button ends the intro";
  }

  // Runs until the locomotive is at `distance` along the main line.
  void reach(float distance, double limit) {
    ASSERT_TRUE(until([&] { return loco().Distance >= distance; }, limit)) << "at " << loco().Distance;
  }

  // At `distance` with the lever held to the zone's limit, running at `speed`.
  void holdAt(float distance, double limit, float speed, const char* why) {
    ASSERT_NO_FATAL_FAILURE(reach(distance, limit));
    EXPECT_NEAR(loco().Speed, speed, 0.5) << why;
  }

  // In a junction's open window: the slider to one side and back to the
  // middle, then the train must run onto `branch`.
  void switchTo(const char* value, const char* branch, const char* why) {
    ASSERT_NO_FATAL_FAILURE(slide(value));
    frames(2);
    ASSERT_NO_FATAL_FAILURE(slide("0.5"));
    ASSERT_TRUE(until([&] { return onLine(branch); }, 20)) << why;
  }
  // Back on the main line past the point where the branch meets it.
  void rejoinMain(float after = -std::numeric_limits<float>::infinity()) {
    ASSERT_TRUE(until([&] { return onLine("Track/Main") && loco().Distance > after; }, 60))
        << "and rejoins the main line";
  }
  // A busy track: its warning shows (and hides again 3 s later), then the
  // junction's window opens on `side` and the branch round the standing train
  // on the main line is taken back to the main line past `rejoin`.
  void takeBusy(bool right, const char* branch, float rejoin, int junction) {
    ASSERT_TRUE(until([&] { return active("Canvas/Messages/TrackBusyUI"); }, 60)) << "at " << loco().Distance;
    ASSERT_TRUE(until([&] { return right ? train().TrackChangeRightBool : train().TrackChangeLefttBool; }, 10))
        << "at " << loco().Distance;
    EXPECT_EQ(train().i, junction) << "each junction trigger counted once";
    ASSERT_NO_FATAL_FAILURE(switchTo(right ? "0.9" : "0.1", branch, "the train takes the busy branch"));
    ASSERT_NO_FATAL_FAILURE(rejoinMain(rejoin));
    EXPECT_FALSE(active("Canvas/MissionFailed")) << "the standing train on the main line was passed";
  }
  // A junction whose window passes with the slider in the middle keeps the train on.
  void passJunction(float switchAt, double limit) {
    ASSERT_TRUE(until([&] { return loco().Distance > switchAt + 20; }, limit));
    EXPECT_TRUE(onLine("Track/Main")) << "the way not taken";
  }

  // Over `crossing` at the 72 km/h zone's limit with the traffic of `crossingPath`
  // running, then back to 108 km/h at the zone's end.
  void crossAt72(float crossing, const std::string& crossingPath, float zoneEnd, double limit) {
    ASSERT_NO_FATAL_FAILURE(lever("0.3"));
    ASSERT_NO_FATAL_FAILURE(holdAt(crossing, limit, 8, "over the road at the zone's limit"));
    EXPECT_TRUE(component<AICarScript>(crossingPath + "/Car1").enabled()) << "the crossing's traffic was started";
    ASSERT_NO_FATAL_FAILURE(reach(zoneEnd, 30));
    ASSERT_NO_FATAL_FAILURE(lever("0.5"));
  }

  // At 108 km/h up to the braking point of `stopPoint`, no road car having hit the train.
  void approachStop(float stopPoint) {
    ASSERT_NO_FATAL_FAILURE(holdAt(stopPoint - kBrakeRun, 60, 12, "at the braking point"));
    EXPECT_FALSE(active("Canvas/MissionFailed")) << "no road car hit the train at the limit";
  }
  // Standing on `stopPoint` with the station's passengers let out.
  void stopsAt(float stopPoint, const std::string& station) {
    ASSERT_TRUE(until([&] { return train().TrainStopBool; }, 30))
        << "at " << loco().Distance << ", speed " << loco().Speed;
    EXPECT_EQ(loco().Speed, 0.f);
    EXPECT_NEAR(loco().Distance, stopPoint, 2);
    EXPECT_TRUE(active(station + "/PassangerExit"));
  }
  void brakeToStop(float stopPoint, const std::string& station) {
    click(kBrake);
    ASSERT_NO_FATAL_FAILURE(stopsAt(stopPoint, station));
  }
  // The long form's intermediate stop: braked onto `stopPoint`, the stay with
  // the controls hidden and the stop's trigger and overrun out of the way,
  // then control back with the brake released.
  void stayAt(float stopPoint, const std::string& station) {
    click(kBrake);
    ASSERT_TRUE(until([&] { return !active(kDrivePanel) && loco().Speed == 0.f; }, 30))
        << "at " << loco().Distance << ", speed " << loco().Speed;
    EXPECT_NEAR(loco().Distance, stopPoint, 2);
    EXPECT_TRUE(active(station + "/PassangerExit0"));
    for (const char* hidden : {"StopPointMulti", "OverrunMulti"}) EXPECT_FALSE(active(station + "/" + hidden)) << hidden;
    ASSERT_TRUE(until([&] { return active(kDrivePanel); }, 30)) << "control comes back after the stay";
    EXPECT_FALSE(active("Canvas/MissionFailed"));
  }

  // The level complete within `limit` s, paying up to `highScore` and unlocking the next level.
  void expectPayout(int level, int highScore, double limit = 8) {
    ASSERT_TRUE(until([&] { return active("Canvas/MissionComplete"); }, limit));
    EXPECT_FALSE(active("Canvas/MissionFailed"));
    EXPECT_EQ(Keys::HighScoreDB.get(), highScore) << "a completion adds 300";
    if (level < 15) EXPECT_EQ(Keys::UnlockedLevel.get(level + 1), 1);  // 15 is the career's last
    EXPECT_EQ(Keys::CurrentUnlockLevel.get(), level);
  }
};

// Career level `Level` picked in the grid after levels 1 to Level-1 were
// played: the first reward paid, `HighScore` banked, levels 3 to Level unlocked.
template <int Level, int HighScore>
class CareerPlaythrough : public PlaythroughTest {
 protected:
  void SetUp() override {
    PlaythroughTest::SetUp();
    beforeLoad([] {
      MenuStatics::lvl_Index = Level;
      MenuStatics::newLevelNo = Level;
      Keys::FirstReward.set(1);
      Keys::HighScoreDB.set(HighScore);
      for (int n = 3; n <= Level; ++n) Keys::UnlockedLevel.set(n, 1);
      if (Level > 2) Keys::CurrentUnlockLevel.set(Level - 1);
    });
  }
};

}  // namespace rh::test
