// The ways to lose a generated career level, one row each: the train is
// driven with the widgets to the moment of the failure (the overrun trigger,
// the impact, the car's contact), the failure panel must stay hidden until the
// row's delay has passed and show just after it, and nothing is paid,
// unlocked or otherwise stored.
#include <map>
#include <ostream>
#include <string>

#include "driving/traffic_car_collision.h"
#include "platform/settings/settings.h"
#include "tests/level/playthrough.h"

namespace rh::test {
namespace {

constexpr const char* kFailPanel = "Canvas/MissionFailed";
constexpr const char* kOverrunMessage = "Canvas/Messages/StationCrossUI";

class FailurePathsTest;

// A way to lose: the career state the level is entered with, the drive with
// the widgets up to the failure, the moment its delay runs from, the delay.
struct FailureRow {
  const char* name;  // the test's name
  int level, highScore;
  void (FailurePathsTest::*drive)();
  bool (FailurePathsTest::*event)();
  double delay;  // s from the event to the panel
};

void PrintTo(const FailureRow& row, std::ostream* os) { *os << row.name; }

class FailurePathsTest : public PlaythroughTest, public testing::WithParamInterface<FailureRow> {
 public:
  // ---- the drives ----

  // Level 3 past its busy junction's left branch, at 108 km/h on to Villawood.
  void level3PastJunction() {
    ASSERT_NO_FATAL_FAILURE(startLevel("Level3", 3));
    ASSERT_NO_FATAL_FAILURE(lever("0.3"));
    ASSERT_TRUE(until([&] { return train().TrackChangeLefttBool; }, 60)) << "at " << loco().Distance;
    ASSERT_NO_FATAL_FAILURE(switchTo("0.1", "Track/Branch1", "the train takes the left branch"));
    ASSERT_NO_FATAL_FAILURE(rejoinMain(740));
    ASSERT_NO_FATAL_FAILURE(lever("0.5"));
  }
  // Braked to rest with the locomotive across level 3's road.
  void level3StandOnCrossing() {
    ASSERT_NO_FATAL_FAILURE(level3PastJunction());
    ASSERT_NO_FATAL_FAILURE(reach(910 - kBrakeRun, 60));
    click(kBrake);
  }
  // Level 9 past its right branch, at 108 km/h on through Homebush.
  void level9PastJunction() {
    ASSERT_NO_FATAL_FAILURE(startLevel("Level9", 9));
    ASSERT_NO_FATAL_FAILURE(lever("0.3"));
    ASSERT_TRUE(until([&] { return train().TrackChangeRightBool; }, 90)) << "at " << loco().Distance;
    ASSERT_NO_FATAL_FAILURE(switchTo("0.9", "Track/Branch1", "the train takes the right branch"));
    ASSERT_NO_FATAL_FAILURE(rejoinMain(660));
    ASSERT_NO_FATAL_FAILURE(lever("0.5"));
  }
  // Level 6's right branch taken as the route says, then its left junction
  // taken too, where the route stays on: the branch ends at a standing train.
  void level6IntoLeftBranch() {
    ASSERT_NO_FATAL_FAILURE(startLevel("Level6", 6));
    ASSERT_NO_FATAL_FAILURE(lever("0.3"));
    ASSERT_NO_FATAL_FAILURE(reach(420, 90));
    ASSERT_NO_FATAL_FAILURE(lever("0.5"));
    ASSERT_TRUE(until([&] { return train().TrackChangeRightBool; }, 20)) << "at " << loco().Distance;
    ASSERT_NO_FATAL_FAILURE(switchTo("0.9", "Track/Branch1", "the train takes the right branch"));
    ASSERT_NO_FATAL_FAILURE(rejoinMain(780));
    ASSERT_TRUE(until([&] { return train().TrackChangeLefttBool; }, 20)) << "at " << loco().Distance;
    ASSERT_NO_FATAL_FAILURE(switchTo("0.1", "Track/Branch2", "the train takes the left branch"));
  }

  // ---- the events ----

  bool overrunShown() { return active(kOverrunMessage); }
  // Homebush's own overrun, well before Strathfield's.
  bool intermediateOverrunShown() { return overrunShown() && loco().Distance < 1000; }
  bool trainHitObstacle() { return train().isInvoking(&TrainCollisionScript::DelayTrafficAccident); }
  bool carTouchedTrain() {
    for (const char* car : {"Car1", "Car2", "Car3", "Follower"})
      if (component<TrafficCarCollision>(std::string("Crossing/") + car)
              .isInvoking(&TrafficCarCollision::DelayTrafficAccident))
        return true;
    return false;
  }

 protected:
  void SetUp() override {
    PlaythroughTest::SetUp();
    const FailureRow& row = GetParam();
    beforeLoad([level = row.level, highScore = row.highScore] {
      MenuStatics::lvl_Index = level;
      MenuStatics::newLevelNo = level;
      Keys::FirstReward.set(1);
      Keys::HighScoreDB.set(highScore);
      Keys::SoundStatus.set("True");
      for (int n = 3; n <= level; ++n) Keys::UnlockedLevel.set(n, 1);
      if (level > 2) Keys::CurrentUnlockLevel.set(level - 1);
    });
  }

  // Every stored key with its value.
  std::map<std::string, std::string> stored() const {
    std::map<std::string, std::string> all;
    for (const std::string& key : settings().keys()) {
      switch (settings().typeOf(key).value_or(SettingType::String)) {
        case SettingType::Int: all[key] = std::to_string(settings().getInt(key)); break;
        case SettingType::Float: all[key] = std::to_string(settings().getFloat(key)); break;
        default: all[key] = settings().getString(key); break;
      }
    }
    return all;
  }
};

const FailureRow kRows[] = {
    {"FinalStopOverrun", 3, 2300, &FailurePathsTest::level3PastJunction, &FailurePathsTest::overrunShown, 2.0},
    {"IntermediateStopOverrun", 9, 4100, &FailurePathsTest::level9PastJunction,
     &FailurePathsTest::intermediateOverrunShown, 2.0},
    {"WrongBranchIntoStandingTrain", 6, 3200, &FailurePathsTest::level6IntoLeftBranch,
     &FailurePathsTest::trainHitObstacle, 6.7},
    {"StandingOnCrossing", 3, 2300, &FailurePathsTest::level3StandOnCrossing, &FailurePathsTest::carTouchedTrain, 3.5},
    // Level 6's pushed jeep: its drive and event go with the others above, its row here.
};

TEST_P(FailurePathsTest, PanelAfterItsDelayAndNothingStored) {
  const FailureRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE((this->*row.drive)());
  const auto before = stored();
  ASSERT_TRUE(until([&] { return (this->*row.event)(); }, 90)) << "no failure; train at " << loco().Distance;
  ASSERT_FALSE(active(kFailPanel));

  step(row.delay - 0.05);
  EXPECT_FALSE(active(kFailPanel)) << "shown before its delay";
  ASSERT_TRUE(until([&] { return active(kFailPanel); }, 0.1)) << "not shown just after its delay";
  step(3);
  EXPECT_TRUE(active(kFailPanel));
  EXPECT_FALSE(active("Canvas/MissionComplete"));

  EXPECT_EQ(Keys::HighScoreDB.get(), row.highScore) << "nothing paid";
  EXPECT_EQ(Keys::UnlockedLevel.get(row.level + 1), 0) << "the next level stays locked";
  EXPECT_EQ(stored(), before) << "the stored progress is as it was";
}

INSTANTIATE_TEST_SUITE_P(CareerLevels, FailurePathsTest, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rh::test
