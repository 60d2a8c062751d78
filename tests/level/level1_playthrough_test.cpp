// Career level 1 played from load to payout through the widgets a player
// touches (clicks and the lever's value), on the real scene: the intro and its
// skip, the junction lesson, the brake lesson, the stop at Rydalmere with its
// doors and passengers, and the one payout.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "menu/menu_statics.h"
#include "platform/anim/animator.h"
#include "platform/ui/text.h"
#include "progress/keys.h"
#include "tests/level/playthrough.h"

namespace rh::test {
namespace {

constexpr const char* kPanel = "Canvas/PanelRaceBtnsPanel";
constexpr const char* kLeft = "Canvas/PanelRaceBtnsPanel/TrackChangePanel/LeftBtn";
constexpr const char* kExit = "Stations/Rydalmere/PassangerExit";
constexpr float kStopPoint = 1862.52f;  // Rydalmere's placeAlong distance

class Level1Playthrough : public PlaythroughTest {
 protected:
  void SetUp() override {
    PlaythroughTest::SetUp();
    // A first play of level 1 picked in the menu.
    beforeLoad([] {
      MenuStatics::lvl_Index = 1;
      MenuStatics::newLevelNo = 1;
    });
  }
  int logCount(const std::string& text) const {
    int n = 0;
    for (const LogLine& l : engine().log().lines()) n += l.text == text;
    return n;
  }
  bool animBool(const std::string& path, std::string_view name) const {
    return component<Animator>(path).getBool(AnimatorParam(name));
  }
};

struct IntroCase {
  const char* name;
  double skipAt;      // s after load; < 0: no skip
  double controlsAt;  // s after load when the driving controls appear
};

TEST_F(Level1Playthrough, IntroEndsAt27SecondsOrAtTheSkipButtonAndAgainAt27) {
  const IntroCase cases[] = {{"plain", -1, 27}, {"skip", 2, 2}};
  for (const IntroCase& c : cases) {
    SCOPED_TRACE(c.name);
    start("Level1");
    ASSERT_EQ(run().startError(), "");
    frames(1);
    EXPECT_FALSE(active(kPanel));
    if (c.skipAt >= 0) {
      step(c.skipAt);
      ASSERT_TRUE(active("Canvas/SkipBtn")) << "the skip button shows after 1 s";
      click("Canvas/SkipBtn");
      frames(1);
    } else {
      step(c.controlsAt - 0.1);
      EXPECT_FALSE(active(kPanel));
      EXPECT_TRUE(active("CameraRig/IntroCamera"));
      step(0.2);
    }
    EXPECT_TRUE(active(kPanel));
    EXPECT_TRUE(active("Canvas/CameraBtnPanel"));
    EXPECT_FALSE(active("CameraRig/IntroCamera"));
    EXPECT_FALSE(active("Canvas/SkipBtn"));
    for (int k = 1; k <= 4; ++k)
      EXPECT_TRUE(animBool("Train/Buggy" + std::to_string(k), "DoorClosed")) << "car " << k << ": doors close";
    EXPECT_EQ(logCount("5"), 1);
    step(27.5 - engine().clock().time());
    // A plain skip leaves the 27 s ending in place: it runs a second time.
    EXPECT_EQ(logCount("5"), c.skipAt >= 0 ? 2 : 1);
    EXPECT_TRUE(active(kPanel));
  }
}

TEST_F(Level1Playthrough, PassengersBoardAtCamelliaDuringTheIntro) {
  start("Level1");
  frames(1);
  const GameObject* first = find("Train/Boarding/Passenger1");
  ASSERT_NE(first, nullptr);
  const float platformX = first->transform().position().x;
  step(20);
  EXPECT_FALSE(active("Canvas/PanelRaceBtnsPanel"));
  const char* figures[] = {"Character1Enter", "Character2Enter", "Character3Enter", "Character4Enter"};
  for (int k = 1; k <= 4; ++k) {
    const Answer a = exec("get Train/Boarding/Passenger" + std::to_string(k) + " " + figures[k - 1] + ".counter");
    ASSERT_TRUE(a.ok) << a.error;
    EXPECT_EQ(a.value->get<int>(), 6) << "figure " << k << " is seated in the car";
  }
  // Inside the car body, past the doorway at x 1.45.
  EXPECT_LT(first->transform().position().x, 1.0f);
  EXPECT_GT(platformX, 3.0f);
}

TEST_F(Level1Playthrough, DrivenWithTheMouseFromLoadToPayout) {
  const auto wallStart = std::chrono::steady_clock::now();
  start("Level1");
  ASSERT_EQ(run().startError(), "");
  frames(1);
  ASSERT_TRUE(until([&] { return active(kPanel); }, 28)) << "the intro ends";
  ASSERT_TRUE(exec(std::string("value ") + kLever + " 0.5").ok);

  // Junction lesson: the game stands still before the junction until the left button.
  ASSERT_TRUE(until([&] { return timeScale() == 0.f; }, 80)) << "at " << loco().Distance;
  EXPECT_NEAR(loco().Distance, 630, 10);
  EXPECT_TRUE(active("Canvas/PanelRaceBtnsPanel/point_image_left"));
  click(kLeft);
  frames(1);
  EXPECT_EQ(timeScale(), 1.f);
  ASSERT_TRUE(until([&] { return onLine("Track/Branch1"); }, 20)) << "the train takes the branch";
  ASSERT_TRUE(until([&] { return onLine("Track/Main"); }, 60)) << "and rejoins the main line";
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "the busy line was avoided";

  // Brake lesson: frozen at its trigger, the brake button resumes.
  ASSERT_TRUE(until([&] { return timeScale() == 0.f; }, 150)) << "at " << loco().Distance;
  EXPECT_NEAR(loco().Distance, 1790, 12);
  EXPECT_TRUE(active("Canvas/PanelRaceBtnsPanel/point_image_brake"));
  const float leafClosedZ = find("Train/Buggy1/Doors/Door1R")->transform().localPosition().z;
  click(kBrake);
  frames(1);
  EXPECT_EQ(timeScale(), 1.f);
  EXPECT_FALSE(active("Canvas/PanelRaceBtnsPanel/point_image_brake"));

  // At rest in the stop trigger: doors open, passengers step off.
  ASSERT_TRUE(until([&] { return train().TrainStopBool; }, 30)) << "at " << loco().Distance << ", speed " << loco().Speed;
  const double stoppedAt = engine().clock().time();
  EXPECT_EQ(loco().Speed, 0.f);
  EXPECT_NEAR(loco().Distance, kStopPoint, 2);
  EXPECT_FALSE(active("Canvas/MissionFailed"));
  for (int k = 1; k <= 4; ++k) {
    const std::string car = "Train/Buggy" + std::to_string(k);
    EXPECT_TRUE(animBool(car, "DoorOpen")) << car;
    EXPECT_FALSE(animBool(car, "DoorClosed")) << car;
  }
  EXPECT_TRUE(active(kExit));
  EXPECT_FALSE(active("Stations/Rydalmere/PassangerEnter"));
  GameObject* alighting = find(std::string(kExit) + "/Passenger1");
  const float inCarX = alighting->transform().position().x;
  step(4.5);
  EXPECT_NEAR(std::abs(find("Train/Buggy1/Doors/Door1R")->transform().localPosition().z - leafClosedZ), 1.35f, 0.01f)
      << "the door leaf slid open";
  EXPECT_GT(alighting->transform().position().x, inCarX + 2.0f) << "the figure walked out onto the platform";
  EXPECT_FALSE(active("Canvas/MissionComplete"));
  EXPECT_EQ(Keys::HighScoreDB.get(), 0);

  // Payout 5 s after the stop.
  ASSERT_TRUE(until([&] { return active("Canvas/MissionComplete"); }, 2));
  const double paidAt = engine().clock().time();
  EXPECT_NEAR(paidAt - stoppedAt, 5.0, 0.05);
  EXPECT_EQ(Keys::HighScoreDB.get(), 2000);
  EXPECT_EQ(Keys::UnlockedLevel.get(2), 1);
  EXPECT_EQ(Keys::Completed.get(1), 1);
  const auto wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  std::printf("[ level 1 ] load to payout: %.3f s of game time in %.3f s of wall time (%.0f x real time)\n", paidAt,
              wall, paidAt / wall);

  // The stop opened the doors twice (at once and 2 s later), each scheduling the payout: it ran once.
  EXPECT_GE(logCount("4"), 3) << "the start's door opening and two at the stop";
  step(10);
  EXPECT_EQ(Keys::HighScoreDB.get(), 2000);
  for (const char* star : {"Star1", "Star2", "Star3"})
    EXPECT_TRUE(active(std::string("Canvas/MissionComplete/Box/Stars/") + star)) << star;
  EXPECT_EQ(component<Text>("Canvas/MissionComplete/Box/LevelNo").text(), "LEVEL NO : 1");
  EXPECT_TRUE(active("Canvas/MissionComplete"));
}

}  // namespace
}  // namespace rh::test
