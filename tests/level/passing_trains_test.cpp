// Every career level in the build list, loaded for real: its passing tracks
// keep clear of the main line and the branches the player's train runs on, and
// each passing train runs round its track while the player drives, with
// nothing on it that the player's train or triggers could meet.
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/audio_source.h"
#include "platform/path/spline.h"
#include "platform/physics/collider.h"
#include "tests/level/career_levels.h"
#include "tests/level/playthrough.h"

namespace rh::test {
namespace {

constexpr float kClearance = 4.f;  // units between a passing track and any line the player's train may take

class PassingTrains : public PlaythroughTest, public ::testing::WithParamInterface<CareerLevel> {
 protected:
  const Spline& spline(const std::string& path) const { return component<Spline>(path); }
  // Distance from the line, refined round the nearest point the spline reports (a coarse answer near a
  // closed loop's seam would read as the train leaving its track).
  static float offLine(const Spline& s, Vec3 p) {
    const float d0 = s.closestDistance(p);
    float best = glm::length(s.positionAt(d0) - p);
    for (float d = d0 - 3.f; d <= d0 + 3.f; d += 0.02f) best = std::min(best, glm::length(s.positionAt(d) - p));
    return best;
  }

  std::vector<std::string> lines(const char* prefix) const {
    std::vector<std::string> out;
    for (int k = 1; find("Track/" + std::string(prefix) + std::to_string(k)); ++k)
      out.push_back("Track/" + std::string(prefix) + std::to_string(k));
    return out;
  }

  // Nothing in the passing train a contact, a trigger or the ear could pick up.
  void checkInert(const GameObject& o) {
    SCOPED_TRACE(o.path());
    EXPECT_EQ(o.getComponent<Collider>(), nullptr);
    EXPECT_EQ(o.getComponent<AudioSource>(), nullptr);
    EXPECT_TRUE(o.tag().empty() || o.tag() == "Untagged") << "tag " << o.tag();
    for (const GameObject* c : o.children()) checkInert(*c);
  }
};

TEST_P(PassingTrains, RunRoundTheirOwnTrackClearOfThePlayersLines) {
  const CareerLevel& lv = GetParam();
  ASSERT_NO_FATAL_FAILURE(startLevel(lv.scene.c_str(), lv.level));
  const std::vector<std::string> tracks = lines("Passing");
  ASSERT_FALSE(tracks.empty()) << "every level has a passing train";

  std::vector<std::string> players = lines("Branch");
  players.push_back("Track/Main");
  for (const std::string& track : tracks) {
    SCOPED_TRACE(track);
    const Spline& passing = spline(track);
    for (const std::string& other : players) {
      float nearest = 1e9f;
      for (float d = 0; d < passing.length(); d += 2.f)
        nearest = std::min(nearest, offLine(spline(other), passing.positionAt(d)));
      EXPECT_GE(nearest, kClearance) << "from " << other;
    }
  }

  struct Runner {
    std::string path;
    const Spline* line;
    Vec3 start;
  };
  std::vector<Runner> runners;
  for (size_t k = 1; k <= tracks.size(); ++k) {
    const std::string path = "PassingTrains/PassingTrain" + std::to_string(k);
    ASSERT_NE(find(path), nullptr);
    checkInert(*find(path));
    const SplineController& c = component<SplineController>(path);
    ASSERT_EQ(c.Spline.get(), &spline(tracks[k - 1])) << path << " runs on its own track";
    runners.push_back({path, c.Spline.get(), find(path)->transform().position()});
  }

  ASSERT_NO_FATAL_FAILURE(lever("0.5"));
  for (int second = 1; second <= 8; ++second) {
    step(1);
    for (const Runner& r : runners) {
      SCOPED_TRACE(r.path + " after " + std::to_string(second) + " s");
      const GameObject& loco = *find(r.path);
      EXPECT_LT(offLine(*r.line, loco.transform().position()), 0.05f) << "the locomotive keeps to its track";
      for (const GameObject* car : loco.children())
        if (car->name().rfind("Buggy", 0) == 0)
          EXPECT_LT(offLine(*r.line, car->transform().position()), 0.05f) << car->name() << " keeps to the track";
    }
  }
  for (const Runner& r : runners)
    EXPECT_GT(glm::length(find(r.path)->transform().position() - r.start), 40.f) << r.path << " ran on";
  EXPECT_TRUE(component<GameMaster>("GameMaster").LevelFailedAd) << "nothing failed the player's level";
  EXPECT_GT(loco().Speed, 0.f) << "the player's train drives on";
}

INSTANTIATE_TEST_SUITE_P(CareerLevels, PassingTrains, ::testing::ValuesIn(careerLevels(2)),
                         [](const auto& info) { return info.param.scene; });

}  // namespace
}  // namespace rh::test
