/*
 * Plays rewarded videos through the local mediation SDK and checks whether, when and how often
 * they pay. A scene comes from JSON, simulated time is stepped while the video loads and runs, and
 * a prompt or a trial offer asks for it. Small behaviours registered by the fixture receive the
 * calls that follow a video and count them, so a test reads a number instead of running a level.
 * The scene has to be loaded before ads() is used, because that helper dereferences the wrapper
 * the scene creates; the `ads` command then sets how the SDK behaves.
 */
#include "menu/menu_statics.h"
#include "platform/data/binding.h"
#include "services/rewarded_offers.h"
#include "services/service_seams.h"
#include "tests/services/services_fixture.h"

namespace rh::test {
namespace {

// Stand-ins for the game behaviours the offers reach through seams.
class MenuStandIn final : public Behaviour, public LevelUnlocker {
 public:
  static constexpr const char* kTypeName = "TestMenuStandIn";
  int unlocks = 0;
  // Fills the menu's static slot, a route to the menu that needs no reference in the scene;
  // kPrompt gives its prompt no field that points here.
  void onCreate() override { MenuStatics::_instance = Ref<Component>(this); }
  void playLevelFunc() override { ++unlocks; }
};

class TrainStandIn final : public Behaviour, public TrainBodySource {
 public:
  static constexpr const char* kTypeName = "TestTrainStandIn";
  std::vector<Ref<GameObject>> trainBody, trainBody2;
  GameObject* trainBodyAt(int set, int index) const override {
    // Set 0 is trainBody and any other number trainBody2. An index outside the list gives null, so
    // 3 on a list of three does not read past the end.
    const auto& list = set == 0 ? trainBody : trainBody2;
    return index >= 0 && index < int(list.size()) ? list[size_t(index)].get() : nullptr;
  }
  static void bind(auto& b) { b.field("trainBody", &TrainStandIn::trainBody).field("trainBody2", &TrainStandIn::trainBody2); }
};

class StarterStandIn final : public Behaviour, public GameStarter {
 public:
  static constexpr const char* kTypeName = "TestStarterStandIn";
  int starts = 0;
  void StartGame() override { ++starts; }
};

class RewardedTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    registerType<MenuStandIn>();
    registerType<TrainStandIn>();
    registerType<StarterStandIn>();
  }
};

// NoVideo and Panel start inactive, so finding one active later means it was switched on. YesBtn
// and TASKS differ only in name, yet only the first one pays.
constexpr const char* kPrompt = R"({"objects": [
  {"name": "Services", "components": [
     {"type": "AdsManagerWrapper", "fields": {"not_Availavle": "Services/NoVideo"}}, {"type": "LumenAnalytics"}],
   "children": [{"name": "NoVideo", "active": false}]},
  {"name": "Menu", "components": [{"type": "TestMenuStandIn"}]},
  {"name": "Prompt", "components": [{"type": "RewardedVideoManger", "fields": {"RewardPanel": "Prompt/Panel"}}],
   "children": [{"name": "Panel", "active": false}, {"name": "YesBtn"}, {"name": "TASKS"}]}
]})";

TEST_F(RewardedTest, NoVideoShowsNotAvailableAndALaterPressAfterTheLoadPays) {
  load(kPrompt);
  // Given before initialize, so that the first load already takes the longer time.
  ASSERT_TRUE(exec(R"(ads {"rewarded": {"latency": 3}})").ok);
  ads().initialize(true);
  step(1.5);  // ready, the video still loading
  auto& prompt = component<RewardedVideoManger>("Prompt");
  auto& menu = component<MenuStandIn>("Menu");
  prompt.Show(find("Prompt/YesBtn"));
  EXPECT_TRUE(active("Services/NoVideo"));
  // Long enough for the load to finish and a video to run, so a press that had been remembered
  // would have paid by now.
  step(8);
  EXPECT_EQ(menu.unlocks, 0) << "nothing is granted for a press without a video";
  find("Services/NoVideo")->setActive(false);
  step(3);
  prompt.Show(find("Prompt/YesBtn"));
  EXPECT_FALSE(active("Services/NoVideo"));
  step(6);
  EXPECT_EQ(menu.unlocks, 1);
  EXPECT_TRUE(prompt.RVshown);
}

// The reward runs once, on the first frame after the SDK reports it, whatever the time scale.
TEST_F(RewardedTest, RewardRunsExactlyOnceOnTheFrameAfterTheReport) {
  for (float scale : {1.0f, 0.0001f, 0.0f}) {
    SCOPED_TRACE(scale);
    load(kServicesScene, "Scale" + std::to_string(int(scale * 10000)));
    startAds();
    ASSERT_TRUE(engine().clock().setTimeScale(scale));
    int paid = 0;
    ASSERT_TRUE(ads().IsRewardedVideoAvailable());
    ads().ShowRewardedVideo([&] { ++paid; });
    // Frame by frame: the SDK reports at a frame's input stage (the video
    // ends), and that same frame's onFrame pays; nothing before.
    ASSERT_TRUE(mediation().shownAd());
    int frame = 0;
    // A 5 s video at 60 frames a second takes about 300 frames. The limit of 400 keeps a video
    // that does not end from hanging the test, and the check for more than 250 catches one that
    // ends too soon.
    for (; mediation().shownAd() && frame < 400; ++frame) {
      EXPECT_EQ(paid, 0) << "frame " << frame;
      run().frame();
    }
    EXPECT_GT(frame, 250) << "a 5 s video at 60 frames a second";
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(ads().isRewarded);
    step(10);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(count("Quill", "custom", "RewardedAd"), 1u);
  }
}

TEST_F(RewardedTest, ClosedEarlyGrantsNothingAndTheNextOutcomeComesFromTheAdsCommand) {
  load(kPrompt);
  startAds();
  auto& prompt = component<RewardedVideoManger>("Prompt");
  auto& menu = component<MenuStandIn>("Menu");
  ASSERT_TRUE(exec(R"(ads {"rewarded": "closed_early"})").ok);
  prompt.Show(find("Prompt/YesBtn"));
  step(8);
  EXPECT_EQ(menu.unlocks, 0);
  // Closing early is not the same as having no video, so the not-available panel stays hidden.
  EXPECT_FALSE(active("Services/NoVideo"));
  // Only that show: the next one is watched to the end.
  prompt.Show(find("Prompt/YesBtn"));
  step(8);
  EXPECT_EQ(menu.unlocks, 1);
  // A button that is not the level's yes button pays nothing.
  prompt.Show(find("Prompt/TASKS"));
  step(8);
  EXPECT_EQ(menu.unlocks, 1);
  // no_fill drops the loaded video: not available, the panel shows.
  ASSERT_TRUE(exec(R"(ads {"rewarded": "no_fill"})").ok);
  EXPECT_FALSE(ads().IsRewardedVideoAvailable());
  prompt.Show(find("Prompt/YesBtn"));
  EXPECT_TRUE(active("Services/NoVideo"));
}

TEST_F(RewardedTest, TrialTrainSwapsBodiesAfterTheVideoAndStartsTheGame) {
  load(R"({"objects": [
    {"name": "Services", "components": [{"type": "AdsManagerWrapper"}]},
    {"name": "Train", "components": [{"type": "TestTrainStandIn", "fields": {
       "trainBody": ["Train/A0", "Train/A1", "Train/A2"], "trainBody2": ["Train/B0", "Train/B1", "Train/B2"]}}],
     "children": [{"name": "A0", "active": false}, {"name": "A1"}, {"name": "A2", "active": false},
                  {"name": "B0", "active": false}, {"name": "B1"}, {"name": "B2", "active": false}]},
    {"name": "Trial", "active": false, "components": [
       {"type": "VideoForTrialReward", "fields": {"testTrainIndex": 2, "showVideoBtn": "Trial/Offer", "trainmovescript": "Train"}},
       {"type": "TestStarterStandIn"}],
     "children": [{"name": "Offer", "active": false}]}
  ]})");
  settings().setInt("TruckSelected", 1);
  startAds();
  // Trial is switched on only once a video is loaded, because the offer decides on coming up
  // whether to show its button or start the game.
  find("Trial")->setActive(true);
  frames(1);
  EXPECT_TRUE(active("Trial/Offer")) << "a video is loaded: the offer shows";
  // Keeps the selection made before the trial, 1, while TruckSelected itself moves to
  // testTrainIndex, 2, after the video.
  EXPECT_EQ(VideoForTrialReward::saveTrainIndex.get(), 1);
  auto& starter = component<StarterStandIn>("Trial");
  EXPECT_EQ(starter.starts, 0);
  ASSERT_TRUE(exec("call Trial VideoForTrialReward ShowVideoForFreeTrail").ok);
  step(6);
  EXPECT_EQ(settings().getInt("TruckSelected"), 2);
  EXPECT_FALSE(active("Train/A1"));
  EXPECT_FALSE(active("Train/B1"));
  EXPECT_TRUE(active("Train/A2"));
  EXPECT_TRUE(active("Train/B2"));
  EXPECT_FALSE(active("Trial/Offer"));
  EXPECT_EQ(starter.starts, 1);
}

// The scene has no AdsManagerWrapper, so ads() must not be called here; the offer has to cope with
// the missing wrapper both on start and on the button's call.
TEST_F(RewardedTest, TrialOfferWithoutAVideoStartsTheGameAtOnce) {
  load(R"({"objects": [
    {"name": "Trial", "components": [{"type": "VideoForTrialReward", "fields": {"showVideoBtn": "Trial/Offer"}},
                                     {"type": "TestStarterStandIn"}], "children": [{"name": "Offer"}]}]})");
  frames(2);
  EXPECT_FALSE(active("Trial/Offer"));
  EXPECT_EQ(component<StarterStandIn>("Trial").starts, 1);
  ASSERT_TRUE(exec("call Trial VideoForTrialReward ShowVideoForFreeTrail").ok) << "no wrapper: nothing happens";
}

}  // namespace
}  // namespace rh::test
