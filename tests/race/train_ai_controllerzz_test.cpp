// The race rival: its junction draw, how it drives once released and its horn.
#include "modes/race/train_ai_controllerzz.h"
#include "platform/audio/audio_system.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

class TrainAiTest : public GameTest {
 protected:
  void loadRival(const std::string& fields);
  int loads_ = 0;
};

// The draw in [0, 1] plus the difficulty, rounded half to even: only a sum
// that rounds to 1 takes the way away from the finish.
TEST(TrainAiDecision, RoundsHalvesToEven) {
  const struct {
    float difficulty, draw;
    bool wrong;
  } cases[] = {
      {0, 0, false},    {0, 0.49f, false},  {0, 0.5f, false},  {0, 0.51f, true},  {0, 1, true},
      {0.5f, 0, false}, {0.5f, 0.01f, true}, {0.5f, 0.99f, true}, {0.5f, 1, false},
      {1.5f, 0, false}, {1.5f, 1, false},    {-0.5f, 0, false},   {-0.5f, 1, false}, {-0.5f, 0.51f, false},
      {1, 0, true},     {1, 0.5f, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TrainAiControllerzz::takesWrongWay(c.draw, c.difficulty), c.wrong) << "d " << c.difficulty << " draw " << c.draw;
}

constexpr const char* kRival = R"({"objects": [
  {"name": "Line", "components": [{"type": "Spline", "fields": {"points": [[0, 0, 0], [4000, 0, 0]]}}]},
  {"name": "Branch", "components": [{"type": "Spline", "fields": {"points": [[100, 0, 0], [200, 0, 40]]}}]},
  {"name": "Junction", "components": [{"type": "JunctionControl", "fields": {"Main": "Line", "Distance": 100, "Branch": "Branch"}}]},
  {"name": "Rival", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}},
    {"type": "TrainAiControllerzz", "fields": {"splineController": ["Rival/Loco", "Rival/Car"], "TrainHorn": "horn",
     "AiTrainStartBool": true, "Max_Speed": 14 @FIELDS@}}],
   "children": [{"name": "Loco", "components": [{"type": "SplineController", "fields": {"Spline": "Line", "Speed": 3}}]},
                {"name": "Car", "components": [{"type": "SplineController", "fields": {"Spline": "Line", "Speed": 3}}]}]}
]})";

void TrainAiTest::loadRival(const std::string& fields) {
  std::string s = kRival;
  s.replace(s.find("@FIELDS@"), 8, fields);
  load(s, "Rival" + std::to_string(++loads_));
}

// At junction triggers with a seeded draw: d 0 goes wrong about half the
// time, 0.5 nearly always, 1.5 and -0.5 never.
TEST_F(TrainAiTest, DecisionFollowsTheDifficulty) {
  const struct {
    float difficulty;
    int minWrong, maxWrong;  // of 200 draws
  } cases[] = {{0, 80, 120}, {0.5f, 199, 200}, {1.5f, 0, 0}, {-0.5f, 0, 0}};
  for (const auto& c : cases) {
    loadRival((", \"DifficultyLevel\": " + std::to_string(c.difficulty)));
    TrainAiControllerzz& ai = component<TrainAiControllerzz>("Rival");
    JunctionControl& j = component<JunctionControl>("Junction");
    int wrong = 0;
    for (int i = 0; i < 200; ++i) {
      const bool toSuccess = i % 2 == 0;
      ai.MakeDecision(&j, toSuccess);
      wrong += j.UseJunction != toSuccess;
    }
    EXPECT_GE(wrong, c.minWrong) << "d " << c.difficulty;
    EXPECT_LE(wrong, c.maxWrong) << "d " << c.difficulty;
  }
}

// On start every controller stands; released, it climbs at 0.5 units/s²
// with UseAcceleration, or jumps to Max_Speed without; a controller above
// Max_Speed is cut to it.
TEST_F(TrainAiTest, DrivesUpToItsTopSpeed) {
  const struct {
    const char* label;
    const char* fields;
    float after4s;
  } cases[] = {
      {"accelerating", R"(, "UseAcceleration": true)", 2.0f},
      {"without acceleration", "", 14.0f},
  };
  for (const auto& c : cases) {
    loadRival((c.fields));
    TrainAiControllerzz& ai = component<TrainAiControllerzz>("Rival");
    frames(1);
    EXPECT_FALSE(ai.AiTrainStartBool) << c.label << ": held on start";
    EXPECT_EQ(component<SplineController>("Rival/Loco").Speed, 0) << c.label;
    step(1);
    EXPECT_EQ(component<SplineController>("Rival/Car").Speed, 0) << c.label << ": not released";
    EXPECT_TRUE(ai.GoBool) << c.label;
    ai.AiTrainStartBool = true;
    step(4);
    for (const char* path : {"Rival/Loco", "Rival/Car"})
      EXPECT_NEAR(component<SplineController>(path).Speed, c.after4s, 0.02f) << c.label << " " << path;
    EXPECT_FALSE(ai.GoBool) << c.label;
  }
  component<SplineController>("Rival/Loco").Speed = 20;
  frames(1);
  EXPECT_EQ(component<SplineController>("Rival/Loco").Speed, 14) << "cut back to Max_Speed";
}

// The horn sounds once, 4.5 s after the first driving frame.
TEST_F(TrainAiTest, HornBlowsOnce4Point5SecondsAfterSettingOff) {
  loadRival((""));
  frames(1);
  component<TrainAiControllerzz>("Rival").AiTrainStartBool = true;
  AudioSystem& audio = *AudioSystem::current();
  step(4.45);
  EXPECT_EQ(audio.voiceCount(), 0u);
  step(0.1);
  EXPECT_EQ(audio.voiceCount(), 1u);
  EXPECT_FALSE(component<TrainAiControllerzz>("Rival").BlowHornBool);
  step(10);
  step(4.6);
  EXPECT_EQ(audio.voiceCount(), 0u) << "blown only once (the clip is shorter than 10 s)";
}

}  // namespace
}  // namespace rh::test
