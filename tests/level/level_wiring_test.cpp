// Every career level in the build list, loaded for real: the per-level objects
// a generator or a hand edit can leave out or point at the wrong thing without
// any load error (the stop markers and zone markings at each stop, the route
// map and its buttons, the silencers, the loading veil, the music, the Also
// station of the short form, the passenger train's controls of levels 11-15).
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "actors/background_music.h"
#include "actors/disable_sounds.h"
#include "actors/level_env_ins.h"
#include "actors/parking_spot_offset.h"
#include "cameras/full_screen_map_show.h"
#include "driving/track_messages.h"
#include "level/game_master.h"
#include "menu/briefings.h"
#include "platform/tween/tween.h"
#include "services/rewarded_offers.h"
#include "tests/level/career_levels.h"
#include "tests/support/game_fixture.h"
#include "tutorial/arrow_effects.h"
#include "tutorial/disable_after_delay.h"
#include "tutorial/take_screenshot.h"

namespace rh::test {
namespace {

class LevelWiringTest : public GameTest {
 protected:
  std::string pathOf(const Ref<GameObject>& r) const { return r.get() ? r.get()->path() : "(none)"; }
  float timeScale() const { return engine().clock().timeScale(); }

  // A stop's station: its marker goes off under the train and its marking drives the brake hint.
  void checkStop(const GameObject* stopTrigger) {
    ASSERT_NE(stopTrigger, nullptr);
    const std::string station = stopTrigger->transform().parent()->gameObject().path();
    SCOPED_TRACE(station);
    ASSERT_NE(find(station + "/TrainStopPoint"), nullptr);
    EXPECT_NE(find(station + "/TrainStopPoint")->getComponent<TrainStopPoint>(), nullptr);
    ASSERT_NE(find(station + "/StopZone"), nullptr);
    const std::string zone = station + "/StopZone";
    EXPECT_FALSE(component<AnimateArrows>(zone).parkingMaterial.empty());
    const auto& hint = component<ParkingSpotOffset>(zone);
    EXPECT_EQ(pathOf(hint.FrontAxis), "Train/FrontIndicator") << "the distance is measured to the locomotive";
    EXPECT_NE(hint.tweenScale.get(), nullptr) << "arrowBtn " << pathOf(hint.arrowBtn) << " carries no scale tween";
    EXPECT_EQ(pathOf(component<AnimateArrowControls>(zone).arrowBtn), pathOf(hint.arrowBtn));
  }

  void checkMapButtons() {
    const char* map = "FullScreenMap/UIMapCanvas";
    click("Canvas/MapBtn");
    frames(1);
    EXPECT_TRUE(active("FullScreenMap/MapCamera"));
    EXPECT_TRUE(active("FullScreenMap/Path"));
    EXPECT_TRUE(active("FullScreenMap/DestinationPoint"));
    EXPECT_TRUE(active("Train/MapArrow"));
    EXPECT_FALSE(active("Canvas"));
    EXPECT_EQ(timeScale(), 0.0f);
    // The plain map first, offering the route map; each button swaps the two.
    struct Shown {
      const char* press;
      bool original;
    };
    for (const Shown s : {Shown{nullptr, true}, Shown{"RouteMapButton", false}, Shown{"OrignalMapButton", true}}) {
      if (s.press) {
        click(std::string(map) + "/" + s.press);
        frames(1);
      }
      SCOPED_TRACE(s.press ? s.press : "opened");
      EXPECT_EQ(active(std::string(map) + "/OrignalMap"), s.original);
      EXPECT_EQ(active(std::string(map) + "/RouteMap"), !s.original);
      EXPECT_EQ(active(std::string(map) + "/RouteMapButton"), s.original);
      EXPECT_EQ(active(std::string(map) + "/OrignalMapButton"), !s.original);
    }
    click(std::string(map) + "/CloseBtn");
    frames(1);
    EXPECT_FALSE(active("FullScreenMap/MapCamera"));
    EXPECT_FALSE(active(map));
    EXPECT_FALSE(active("Train/MapArrow"));
    EXPECT_TRUE(active("Canvas"));
    EXPECT_EQ(timeScale(), 1.0f);
  }
};

TEST_F(LevelWiringTest, EveryCareerLevelHoldsAndWiresItsPerLevelObjects) {
  const std::vector<CareerLevel> levels = careerLevels();
  ASSERT_GE(levels.size(), 9u);
  for (const CareerLevel& lv : levels) {
    SCOPED_TRACE(lv.scene);
    start(lv.scene);
    ASSERT_EQ(run().startError(), "");
    frames(1);
    const auto& gm = component<GameMaster>("GameMaster");
    const LevelStations* row = findLevelStations(lv.level);
    ASSERT_NE(row, nullptr);
    const bool longForm = gm.StationDistinationPointMulti.get() != nullptr;
    EXPECT_EQ(longForm, row->form == BriefingForm::Long);

    // One announcement and one marked stop zone per stop.
    EXPECT_EQ(engine().world().findAllWithTag("ComingStationVoiceOver").size(), longForm ? 2u : 1u);
    checkStop(gm.StationDistinationPoint.get());
    if (longForm) checkStop(gm.StationDistinationPointMulti.get());

    // The short form's Also stands down the line with its name boards, past the final overrun.
    if (!longForm) {
      std::string also;
      for (const char* c = row->also; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) also += *c;
      ASSERT_NE(find("Stations/" + also), nullptr) << row->also;
      EXPECT_NE(find("Stations/" + also + "/NameBoardNorth"), nullptr);
      EXPECT_NE(find("Stations/" + also + "/NameBoardSouth"), nullptr);
      const GameObject* overrun = find(gm.StationDistinationPoint.get()->transform().parent()->gameObject().path() + "/Overrun");
      ASSERT_NE(overrun, nullptr);
      const Vec3 a = overrun->transform().position(), b = find("Stations/" + also + "/Platform")->transform().position();
      const Vec3 start = find("Train")->transform().position();
      EXPECT_GT(glm::distance(b, start), glm::distance(a, start)) << "the Also's platform lies past the overrun";
    }

    // Pause and failure panels silence the train's horn and brake.
    for (const char* panel : {"Canvas/PausePanel", "Canvas/MissionFailed"}) {
      const auto& s = component<DisableSounds>(panel);
      EXPECT_EQ(pathOf(s.hornSounds1), "Train/Horn") << panel;
      EXPECT_EQ(pathOf(s.brakeSounds), "Train/BrakeSound") << panel;
      EXPECT_NE(s.hornSound1.get(), nullptr) << panel;
      EXPECT_NE(s.brakeSound.get(), nullptr) << panel;
    }
    EXPECT_EQ(pathOf(component<OndDisableTrainAnimCam>("CameraRig/IntroCamera").raceBtnsPanel), "Canvas/PanelRaceBtnsPanel");
    const auto& veil = component<LevelEnvIns>("LevelEnv");
    EXPECT_TRUE(active(pathOf(veil.LoadingPanel))) << "shown from the load";
    EXPECT_NE(veil.AchievemntPanelMsG.get(), nullptr);
    const auto& music = component<BackgroundMusic>("BackgroundMusic");
    ASSERT_NE(music.A1.get(), nullptr);
    EXPECT_EQ(music.A1.get()->gameObject().path(), "GameMaster/Music");
    EXPECT_FALSE(music.otherClip1.empty());
    EXPECT_FALSE(music.otherClip2.empty());
    EXPECT_NE(find("ScreenshotKey")->getComponent<TakeScreenshot>(), nullptr);
    EXPECT_EQ(pathOf(component<VideoForTrialReward>("Canvas/TrialPanel").trainmovescript), "Train");
    EXPECT_EQ(pathOf(component<DisableAfterDelay>("Canvas/TrialPanel").animationCamera), "CameraRig/IntroCamera");

    // The level controller sets the train kind's controls only up to build index 11; later levels carry them.
    if (lv.level >= 11) {
      EXPECT_TRUE(active(pathOf(gm.PassangerTrain)));
      EXPECT_TRUE(find(pathOf(gm.PassangerTrain_BrakeBtn))->activeSelf());
      EXPECT_TRUE(find(pathOf(gm.PassangerTrain_HornBtn))->activeSelf());
    }

    const auto& m = component<FullScreenMapShow>("FullScreenMap");
    EXPECT_EQ(pathOf(m.UIPanelsCanvas), "Canvas");
    EXPECT_EQ(pathOf(m.PlayerArrow), "Train/MapArrow");
    ASSERT_NO_FATAL_FAILURE(checkMapButtons());
  }
}

}  // namespace
}  // namespace rh::test
