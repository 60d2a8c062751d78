// The train garage as the player meets it: the garage panel prefab, opened on
// stored progress, browsed and bought from through its own buttons.
#include <array>
#include <string>

#include "cameras/garage_camera.h"
#include "menu/tractor_container.h"
#include "menu/train_selection_arrows.h"
#include "progress/keys.h"
#include "services/ads_manager_wrapper.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace garage_tests {

// Name of the prefab's root object. The fixture's helpers put it in front of each child path, so
// renaming the root means changing this constant and the paths written out in the camera test's
// scene.
constexpr const char* kPanel = "TrainSelectionPanel";
// Prices the prefab is expected to carry, indexed by train. Train 0 costs nothing and is owned
// from the start. Some checks spell out "1500" and "16000" instead, so a price change touches
// those too.
constexpr std::array<int, 8> kPrices = {0, 1500, 3000, 5000, 7500, 10000, 13000, 16000};

// The panel, and the ad service object of the first scene with its notice.
constexpr const char* kGarageScene = R"({"objects": [
  {"name": "Services", "components": [
     {"type": "AdsManagerWrapper", "fields": {"not_Availavle": "Services/NoVideo"}}, {"type": "LumenAnalytics"}],
   "children": [{"name": "NoVideo", "active": false}]},
  {"prefab": "prefabs/menu_garage_panel.json"}
]})";
// The same panel with no AdsManagerWrapper in the scene, for the case where the video button finds
// no ad service.
constexpr const char* kGarageWithoutAds = R"({"objects": [{"prefab": "prefabs/menu_garage_panel.json"}]})";

// Progress as stored before the garage opens.
struct Stored {
  // May name a train that is not owned, or one outside 0 to 7; tests below use both on purpose.
  int truckSelected = 0;
  int coins = 0;
  // Entry 0 is never written by open(): the garage itself marks train 0 as owned.
  std::array<int, 8> owned{};  // TrainPurchased0..7; 0 also stands for absent
};

// Opens the garage on chosen progress and reads it back as the player sees it. Child names passed
// to the helpers are relative to the panel.
class GarageTest : public GameTest {
 protected:
  // Stores the progress first and loads the scene after it, because the garage picks its train
  // from the stored keys as it opens. The progress is captured by value, so the hook does not
  // depend on the caller's object. Tests that open several times pass a different scene name each
  // time.
  void open(const Stored& s, const std::string& name, const char* scene = kGarageScene) {
    beforeLoad([s] {
      Keys::TruckSelected.set(s.truckSelected);
      Keys::HighScoreDB.set(s.coins);
      // A zero is written only over a key that already exists. On a first opening the key stays
      // absent, as on a real install; on a later opening in the same test, a train bought by the
      // previous case is set back to 0.
      for (int i = 1; i < 8; ++i)
        if (s.owned[size_t(i)] || Keys::TrainPurchased.has(i)) Keys::TrainPurchased.set(i, s.owned[size_t(i)]);
    });
    load(scene, name);
    frames(1);
  }
  // Looked up on each call rather than kept, since a test may load a new scene between two uses.
  TractorContainer& garage() const { return component<TractorContainer>(kPanel); }
  bool shown(const std::string& child) const { return active(std::string(kPanel) + "/" + child); }
  bool interactable(const std::string& child) const {
    return component<Button>(std::string(kPanel) + "/" + child).interactable();
  }
  std::string label(const std::string& child) const { return component<Text>(std::string(kPanel) + "/" + child).text(); }
  std::string priceLabel() const { return label("CoinBtn/Price"); }
  // Runs the operation without going through a button, so a test can step the garage even when the
  // arrow is not interactable. A failed ASSERT here leaves only this helper, not the test that
  // called it.
  void call(const std::string& op) { ASSERT_TRUE(exec(std::string("call ") + kPanel + " TractorContainer " + op).ok) << op; }
  // Exactly one card is visible, and it is this train's.
  void expectCard(int train) const {
    // All eight cards are checked, so a card left on from the previous train fails as surely as a
    // missing one.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(shown("Cards/Card" + std::to_string(i)), i == train) << "card " << i;
  }
  // What the player sees for a locked (true) or an owned (false) train.
  void expectLockedView(bool locked) const {
    EXPECT_EQ(shown("Locked"), locked);
    EXPECT_EQ(shown("PurchaseBtn"), locked);
    EXPECT_EQ(shown("CoinBtn"), locked);
    // The opposite of the other three: a player can go on only with an owned train.
    EXPECT_EQ(shown("NextBtn"), !locked);
  }
  // Counts error lines only, by substring, so a test can tell one report from a repeated one.
  // Warnings with the same words do not count.
  size_t errorLinesWith(std::string_view fragment) const {
    size_t n = 0;
    for (const LogLine& l : engine().log().lines())
      if (l.level == LogLevel::Error && l.text.find(fragment) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(GarageTest, FreshInstallShowsTrainZeroOwnedAndSelected) {
  // Loads directly instead of through open(), which would write "TruckSelected" and the coins and
  // so no longer be a fresh install.
  load(kGarageScene);
  frames(1);
  EXPECT_EQ(Keys::TrainPurchased.get(0), 1);
  EXPECT_EQ(Keys::TruckSelected.get(), 0);
  EXPECT_EQ(Keys::SelectedTrain.get(), 0);
  // An absent key reads as 0 as well, so the check above cannot tell a stored 0 from none; has()
  // can.
  EXPECT_TRUE(Keys::SelectedTrain.has()) << "showing the owned train selects it";
  expectCard(0);
  expectLockedView(false);
  EXPECT_FALSE(shown("LockedImage"));
  EXPECT_FALSE(interactable("LeftArrow"));
  EXPECT_TRUE(interactable("RightArrow"));
  // An owned train shows no price at all, not even the "0" of train 0.
  EXPECT_EQ(priceLabel(), "");
  EXPECT_EQ(label("CoinBox/Coin"), "0");
}

// Browsing: onto a locked train the buy controls appear and the last owned
// train stays selected; past either end the index stays and the arrow goes off.
TEST_F(GarageTest, ArrowsBrowseAndStopAtBothEnds) {
  // Trains 0 and 2 are owned, so the first step lands on a locked train and the second on an owned
  // one.
  open({.truckSelected = 0, .coins = 0, .owned = {1, 0, 1}}, "Browse");
  click(std::string(kPanel) + "/RightArrow");
  EXPECT_EQ(garage().index, 1);
  expectCard(1);
  expectLockedView(true);
  EXPECT_EQ(priceLabel(), "1500");
  // Looking at locked train 1 does not select it; the stored choice is still train 0.
  EXPECT_EQ(Keys::TruckSelected.get(), 0);
  EXPECT_TRUE(interactable("LeftArrow"));

  click(std::string(kPanel) + "/RightArrow");  // train 2 is owned
  expectLockedView(false);
  EXPECT_EQ(priceLabel(), "");
  EXPECT_EQ(Keys::TruckSelected.get(), 2);
  EXPECT_EQ(Keys::SelectedTrain.get(), 2);

  // Five presses from train 2 reach train 7, the last one.
  for (int i = 0; i < 5; ++i) click(std::string(kPanel) + "/RightArrow");
  EXPECT_EQ(garage().index, 7);
  EXPECT_FALSE(interactable("RightArrow"));
  // Called directly, because the arrow is already off: the method has to hold the limit by itself
  // and must not wrap round to train 0.
  call("ToggleRight");
  EXPECT_EQ(garage().index, 7);
  EXPECT_FALSE(interactable("RightArrow"));
  expectCard(7);
  EXPECT_EQ(priceLabel(), "16000");

  click(std::string(kPanel) + "/LeftArrow");
  EXPECT_EQ(garage().index, 6);
  EXPECT_TRUE(interactable("RightArrow"));
  EXPECT_TRUE(logged("1234562313"));
  // Six presses from train 6 pass owned train 2, which becomes selected, then locked train 1,
  // which does not.
  for (int i = 0; i < 6; ++i) click(std::string(kPanel) + "/LeftArrow");
  EXPECT_EQ(garage().index, 0);
  EXPECT_FALSE(interactable("LeftArrow"));
  call("ToggleLeft");
  EXPECT_EQ(garage().index, 0);
  expectCard(0);
  // Arriving at owned train 0 replaced the 2 stored on the way.
  EXPECT_EQ(Keys::TruckSelected.get(), 0);
}

// The price is an inclusive limit: 1500 coins buy train 1 and leave 0, while 1499 buy nothing and
// stay untouched.
TEST_F(GarageTest, CoinBuySucceedsWithExactlyThePriceAndNotWithOneLess) {
  const struct {
    int coins;
    bool bought;
  } cases[] = {{kPrices[1], true}, {kPrices[1] - 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coins);
    // The first case leaves train 1 bought, and this opening sets it back to 0 before the second
    // case tries with too few coins.
    open({.coins = c.coins}, "Buy" + std::to_string(c.coins));
    click(std::string(kPanel) + "/RightArrow");
    click(std::string(kPanel) + "/PurchaseBtn");
    EXPECT_EQ(Keys::HighScoreDB.get(), c.bought ? 0 : c.coins);
    EXPECT_EQ(Keys::TrainPurchased.get(1), c.bought ? 1 : 0);
    EXPECT_EQ(Keys::TruckSelected.get(), c.bought ? 1 : 0);
    expectLockedView(!c.bought);
    EXPECT_EQ(shown("LowCoinMessage"), !c.bought);
    EXPECT_EQ(label("CoinBox/Coin"), std::to_string(c.bought ? 0 : c.coins));
    // 1.9 s and then 0.2 s more put the two checks on either side of the notice's 2 s. After a
    // successful buy it is hidden at both.
    step(1.9);
    EXPECT_EQ(shown("LowCoinMessage"), !c.bought);
    step(0.2);
    EXPECT_FALSE(shown("LowCoinMessage"));
  }
}

// A second failed press restarts the notice's 2 s instead of adding a second timer.
TEST_F(GarageTest, TwoQuickFailedBuysShowOneNoticeUntilTwoSecondsAfterTheSecond) {
  open({.coins = 10}, "TwoFails");
  click(std::string(kPanel) + "/RightArrow");
  click(std::string(kPanel) + "/PurchaseBtn");
  // The second press comes at 1.5 s, which moves the end of the notice from 2 s to 3.5 s after the
  // first press.
  step(1.5);
  click(std::string(kPanel) + "/PurchaseBtn");
  step(1.0);  // the first press's 2 s are over
  EXPECT_TRUE(shown("LowCoinMessage"));
  // 3.4 s after the first press, just before the restarted time runs out.
  step(0.9);
  EXPECT_TRUE(shown("LowCoinMessage"));
  // 3.6 s after the first press, just past the end.
  step(0.2);
  EXPECT_FALSE(shown("LowCoinMessage"));
  EXPECT_EQ(Keys::HighScoreDB.get(), 10);
}

// Steps over locked trains 1 and 2 without buying them, then pays 5000 of the 6000 coins, leaving
// 1000 both in the stored key and on the label.
TEST_F(GarageTest, BuyingTrainThreeStoresItAndShowsTheReducedBalance) {
  open({.coins = 6000}, "BuyThree");
  for (int i = 0; i < 3; ++i) click(std::string(kPanel) + "/RightArrow");
  EXPECT_EQ(priceLabel(), std::to_string(kPrices[3]));
  click(std::string(kPanel) + "/PurchaseBtn");
  EXPECT_EQ(Keys::TrainPurchased.get(3), 1);
  EXPECT_EQ(Keys::TruckSelected.get(), 3);
  EXPECT_EQ(Keys::SelectedTrain.get(), 3);
  EXPECT_EQ(Keys::HighScoreDB.get(), 6000 - kPrices[3]);
  EXPECT_EQ(label("CoinBox/Coin"), std::to_string(6000 - kPrices[3]));
  EXPECT_EQ(priceLabel(), "");
  expectLockedView(false);
  // The panel's own status list has to change along with the stored key.
  EXPECT_EQ(garage().tractorStatus[3], "unlock");
}

// The rewarded video through the simulated ad SDK: only a watched video unlocks.
TEST_F(GarageTest, VideoUnlockOnlyForAWatchedVideo) {
  // Three endings: watched unlocks, closed early does nothing visible, and no video to show brings
  // up the service's notice.
  const struct {
    const char* outcome;
    bool unlocked;
    bool notice;  // the ad service's "no video" notice
  } cases[] = {{"watched", true, false}, {"closed_early", false, false}, {"no_fill", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome);
    open({.truckSelected = 0}, std::string("Video_") + c.outcome);
    AdsManagerWrapper::Instance.get()->initialize(true);
    // The outcome is set before time advances, because the video loads during the next step and
    // "no_fill" has to make that load fail.
    ASSERT_TRUE(exec(std::string(R"(ads {"rewarded": ")") + c.outcome + R"("})").ok);
    step(2);  // initialised, and the video loaded (or its load failed)
    click(std::string(kPanel) + "/RightArrow");
    click(std::string(kPanel) + "/Locked/VideoBtn");
    step(7);  // longer than the video
    EXPECT_EQ(active("Services/NoVideo"), c.notice);
    EXPECT_EQ(Keys::TrainPurchased.get(1), c.unlocked ? 1 : 0);
    EXPECT_EQ(Keys::TruckSelected.get(), c.unlocked ? 1 : 0);
    expectLockedView(!c.unlocked);
    // The unlock leaves the price label and "SelectedTrain" until the train is shown again.
    EXPECT_EQ(priceLabel(), "1500");
    // A coin purchase updates both keys at once; here "TruckSelected" is already 1 while this one
    // still holds 0.
    EXPECT_EQ(Keys::SelectedTrain.get(), 0);
  }
}

// The button must survive a scene without the ad service: one log line, and the train stays
// locked.
TEST_F(GarageTest, VideoUnlockWithoutAnAdServiceLogsAndChangesNothing) {
  open({}, "NoAds", kGarageWithoutAds);
  click(std::string(kPanel) + "/RightArrow");
  click(std::string(kPanel) + "/Locked/VideoBtn");
  step(1);
  EXPECT_TRUE(logged("Unlock_by_rewardAD: no ad service"));
  EXPECT_EQ(Keys::TrainPurchased.get(1), 0);
  expectLockedView(true);
}

// The train shown at opening is the stored one; its buttons follow whether it
// is owned now, whatever the states the panel held before.
TEST_F(GarageTest, OpeningFollowsTheStoredTrainsOwnership) {
  // Both cases store train 3 as selected and differ only in ownership, so any difference in the
  // view comes from the ownership key.
  const struct {
    const char* story;
    bool owned3;
  } cases[] = {{"a trial train of the last level, not bought", false}, {"bought in an earlier run", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story);
    Stored s{.truckSelected = 3};
    s.owned[3] = c.owned3;
    open(s, std::string("Open") + (c.owned3 ? "Owned" : "Trial"));
    EXPECT_EQ(garage().index, 3);
    expectCard(3);
    expectLockedView(!c.owned3);
    EXPECT_EQ(priceLabel(), c.owned3 ? "" : std::to_string(kPrices[3]));
    // Train 3 lies between the two ends, so both arrows work whether or not it is owned.
    EXPECT_TRUE(interactable("LeftArrow"));
    EXPECT_TRUE(interactable("RightArrow"));
  }
}

// Valid trains are 0 to 7, so a stored 12 falls back to train 0 instead of indexing past the
// lists.
TEST_F(GarageTest, StoredTrainOutOfRangeReadsAsTrainZeroWithOneErrorLine) {
  open({.truckSelected = 12}, "Twelve");
  EXPECT_EQ(garage().index, 0);
  expectCard(0);
  expectLockedView(false);
  EXPECT_EQ(errorLinesWith("\"TruckSelected\" holds 12"), 1u);
  // Counts errors of every kind, so a bad index reaching one of the lists would show up here.
  EXPECT_EQ(engine().log().count(LogLevel::Error), 1u) << "nothing else complains";
  EXPECT_EQ(Keys::TruckSelected.get(), 0) << "showing owned train 0 selects it";
}

// Lists shorter than the train count: the missing entry is an error line and
// the step is skipped; nothing else changes.
TEST_F(GarageTest, ShortDataListsLogAndSkip) {
  // Three statuses and three tractors, but only two prices and two cards: train 2 can be reached
  // yet has neither price nor card. The label starts as "x", so "100" later proves that train 1
  // wrote its price.
  load(R"({"objects": [{"name": "G", "components": [{"type": "TractorContainer", "fields": {
    "tractorPrice": [0, 100], "tractorStatus": ["unlock", "lock", "lock"], "tractors": [null, null, null],
    "spec": ["G/C0", "G/C1"], "price": "G/Price", "purchaseBtn": "G/Buy"}}],
    "children": [{"name": "C0"}, {"name": "C1"}, {"name": "Price", "components": [{"type": "Text", "fields": {"text": "x"}}]},
                 {"name": "Buy", "active": false}]}]})");
  frames(1);
  auto& g = component<TractorContainer>("G");
  // The first step shows train 1 and its price of 100; the second reaches train 2, where the
  // entries are missing.
  g.ToggleRight();
  g.ToggleRight();
  EXPECT_EQ(g.index, 2);
  EXPECT_TRUE(logged("TractorContainer.spec has no card for train 2"));
  EXPECT_TRUE(logged("TractorContainer.tractorPrice has no entry for train 2"));
  EXPECT_EQ(component<Text>("G/Price").text(), "100") << "the label keeps the last price";
  EXPECT_TRUE(active("G/Buy"));
  Keys::HighScoreDB.set(500);
  // A missing price must not count as 0, which would hand out train 2 for nothing; 500 coins stay
  // 500.
  g.Purchase();
  EXPECT_EQ(Keys::HighScoreDB.get(), 500);
  EXPECT_EQ(Keys::TrainPurchased.get(2), 0);
}

// The two arrow pairs read the stored train when they appear.
TEST_F(GarageTest, ArrowPairsFollowTheStoredTrainUpToTheirLast) {
  // TrainSeelectionIndicator ends at train 3 and trainselectionarrows at train 7, so the stored 3
  // turns "next" off for one and leaves it on for the other. "Previous" goes off only at train 0.
  const struct {
    const char* type;
    int stored;
    bool next, previous;
  } cases[] = {{"TrainSeelectionIndicator", 3, false, true}, {"trainselectionarrows", 3, true, true},
               {"TrainSeelectionIndicator", 2, true, true}, {"trainselectionarrows", 7, false, true},
               {"trainselectionarrows", 0, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.stored));
    beforeLoad([s = c.stored] { Keys::TruckSelected.set(s); });
    load(std::string(R"({"objects": [{"name": "Pair", "components": [{"type": ")") + c.type +
             R"(", "fields": {"next": "Pair/Next", "previous": "Pair/Prev"}}], "children": [
        {"name": "Next", "components": [{"type": "Button"}]}, {"name": "Prev", "components": [{"type": "Button"}]}]}]})",
         std::string(c.type) + std::to_string(c.stored));
    EXPECT_EQ(component<Button>("Pair/Next").interactable(), c.next);
    EXPECT_EQ(component<Button>("Pair/Prev").interactable(), c.previous);
    // Only TrainSeelectionIndicator writes this line. The second case looks for the same "Train
    // No------3" as the first and expects none, so the count relies on each load starting with a
    // new log.
    EXPECT_EQ(errorLinesWith("Train No------" + std::to_string(c.stored)),
              std::string(c.type) == "TrainSeelectionIndicator" ? 1u : 0u);
  }
}

// The garage's scene wiring: the arrows step the panel and the camera together,
// and the camera comes to rest looking at the train shown.
TEST_F(GarageTest, ArrowsMoveTheGarageCameraToTheTrainShown) {
  // Each arrow carries two calls, one for the panel and one for the camera. They keep separate
  // train numbers, so dropping either call would leave the camera at a different train from the
  // card.
  load(R"({"objects": [
    {"prefab": "prefabs/menu_garage_panel.json", "overrides": [
      {"path": "", "component": "TractorContainer", "fields": {"tractors": [
        "TrainSelectionArea/Trains/Train0", "TrainSelectionArea/Trains/Train1", "TrainSelectionArea/Trains/Train2",
        "TrainSelectionArea/Trains/Train3", "TrainSelectionArea/Trains/Train4", "TrainSelectionArea/Trains/Train5",
        "TrainSelectionArea/Trains/Train6", "TrainSelectionArea/Trains/Train7"]}},
      {"path": "RightArrow", "component": "Button", "fields": {"onClick": [
        {"target": "TrainSelectionPanel", "component": "TractorContainer", "operation": "ToggleRight"},
        {"target": "TrainSelectionArea/GarageCamera", "component": "SmoothFollow_trainSelection_new", "operation": "next_train"}]}},
      {"path": "LeftArrow", "component": "Button", "fields": {"onClick": [
        {"target": "TrainSelectionPanel", "component": "TractorContainer", "operation": "ToggleLeft"},
        {"target": "TrainSelectionArea/GarageCamera", "component": "SmoothFollow_trainSelection_new", "operation": "pre_Train"}]}}]},
    {"prefab": "prefabs/menu_garage_area.json"}
  ]})");
  frames(1);
  const auto& cam = component<SmoothFollow_trainSelection_new>("TrainSelectionArea/GarageCamera");
  // The second entry carries on from the first without a reload: three steps right reach train 3,
  // then one left gives train 2. Only the first entry names std::tuple, and the list takes its
  // element type from it.
  for (const auto& [presses, arrow, train] : {std::tuple{3, "RightArrow", 3}, {1, "LeftArrow", 2}}) {
    SCOPED_TRACE(train);
    for (int i = 0; i < presses; ++i) click(std::string(kPanel) + "/" + arrow);
    EXPECT_EQ(garage().index, train);
    EXPECT_EQ(cam.train_no, train);
    // Gives the camera time to come to rest; the position checks below would fail while it is
    // still moving.
    step(6);
    const Transform& view = find("TrainSelectionArea/GarageCamera")->transform();
    const Vec3 target = find("TrainSelectionArea/Trains/Train" + std::to_string(train) + "/CamTarget")->transform().position();
    // The dot product of two unit vectors is the cosine of the angle between them, so 0.999 allows
    // the view to be about 2.6 degrees off the target.
    EXPECT_GT(glm::dot(view.forward(), glm::normalize(target - view.position())), 0.999f);
    EXPECT_NEAR(glm::length(target - view.position()), 18.3f, 1.0f) << "rests about 18 m from the train";
  }
}

}  // namespace garage_tests
}  // namespace rh::test
