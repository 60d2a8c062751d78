// The garage panel prefab and the loading bar, in the places the other garage
// and screen tests leave open: the arrow sound, the buttons the scene wires
// (unlock, next, back, canvas modes), the low-coin notice across a close, and
// the tick on which the loading bar is full.
#include <string>

#include "backends/headless/headless_mixer.h"
#include "menu/loading_screens.h"
#include "menu/tractor_container.h"
#include "platform/ui/canvas.h"
#include "platform/ui/slider.h"
#include "progress/keys.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace audit_garage_settings_tests {

constexpr const char* kPanel = "TrainSelectionPanel";
// The garage panel with the screen its Back returns to.
constexpr const char* kGarage = R"({"objects": [
  {"name": "Levels", "active": false},
  {"prefab": "prefabs/menu_garage_panel.json", "overrides": [
    {"path": "", "component": "TractorContainer", "fields": {"levelSelectionScreen": "Levels"}}]}
]})";

class GarageSceneTest : public GameTest {
 protected:
  void open(const std::string& name = "Test") {
    load(kGarage, name);
    frames(1);
  }
  std::string at(const std::string& child) const { return std::string(kPanel) + "/" + child; }
  TractorContainer& garage() const { return component<TractorContainer>(kPanel); }
  size_t arrowSounds() const { return engine().service<HeadlessMixer>()->voicesOf("click").size(); }
};

// Each arrow press plays the arrow clip once through the panel's own source,
// only while sound is on; at either end the press still sounds.
TEST_F(GarageSceneTest, ArrowsSoundOnlyWhileSoundIsOn) {
  const struct {
    const char* sound;
    size_t perPress;
  } cases[] = {{"True", 1}, {"False", 0}, {"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.sound + "\"");
    beforeLoad([s = c.sound] { Keys::SoundStatus.set(s); });
    open(std::string("Sound") + c.sound);
    click(at("RightArrow"));
    click(at("LeftArrow"));
    garage().ToggleLeft();  // on train 0: nothing moves, the press sounds
    EXPECT_EQ(arrowSounds(), 3 * c.perPress);
  }
}

// The buttons a scene wires to the garage: a free unlock of the train shown,
// proceeding with it, the canvas modes, and leaving for another screen.
TEST_F(GarageSceneTest, SceneWiredButtonsUnlockProceedAndLeave) {
  open();
  click(at("RightArrow"));
  click(at("RightArrow"));
  garage().unlockItem();
  EXPECT_EQ(Keys::TrainPurchased.get(2), 1);
  EXPECT_EQ(Keys::TruckSelected.get(), 2);
  EXPECT_EQ(Keys::SelectedTrain.get(), 2);
  EXPECT_EQ(component<Text>(at("CoinBtn/Price")).text(), "");
  EXPECT_FALSE(active(at("Locked")));
  EXPECT_FALSE(active(at("PurchaseBtn")));
  EXPECT_TRUE(active(at("NextBtn")));

  garage().ChangeCanvasToScreenSpace();
  EXPECT_EQ(component<Canvas>(kPanel).renderMode, RenderMode::Camera);
  Keys::TruckSelected.set(0);
  click(at("NextBtn"));
  EXPECT_EQ(Keys::TruckSelected.get(), 2);
  EXPECT_EQ(component<Canvas>(kPanel).renderMode, RenderMode::ScreenOverlay);

  garage().Back();
  EXPECT_TRUE(active("Levels"));
  EXPECT_FALSE(active(kPanel));
}

// The notice's 2 s routine ends when the garage closes; the notice must not
// be left up for the next opening, which starts it afresh on a failed buy.
TEST_F(GarageSceneTest, LowCoinNoticeDoesNotOutliveTheGarage) {
  const double closedFor[] = {0.5, 3.0};  // reopened inside and after the notice's 2 s
  for (const double away : closedFor) {
    SCOPED_TRACE(away);
    open("Away" + std::to_string(int(away * 10)));
    click(at("RightArrow"));
    click(at("PurchaseBtn"));
    ASSERT_TRUE(active(at("LowCoinMessage")));
    step(0.5);
    find(kPanel)->setActive(false);
    step(away);
    find(kPanel)->setActive(true);
    frames(1);
    EXPECT_FALSE(active(at("LowCoinMessage")));

    click(at("RightArrow"));
    click(at("PurchaseBtn"));
    EXPECT_TRUE(active(at("LowCoinMessage")));
    step(2.1);
    EXPECT_FALSE(active(at("LowCoinMessage")));
  }
}

using LoadingBarTest = GameTest;

// The bar gains 0.02 a tick and is full on tick 50 (3.5 s), when it reports
// the fill; 1.2 s later it starts again from 0.
TEST_F(LoadingBarTest, FullOnTheFiftiethTick) {
  load(R"({"objects": [{"name": "Loading", "active": false,
    "components": [{"type": "levelLoadingMenuStart", "fields": {"slider": "Loading/Bar", "loadingTxt": "Loading/Txt"}}],
    "children": [{"name": "Bar", "components": [{"type": "Scrollbar"}]}, {"name": "Txt", "components": [{"type": "Text"}]}]}]})");
  frames(1);
  find("Loading")->setActive(true);
  const auto& panel = component<levelLoadingMenuStart>("Loading");
  const auto& bar = component<Scrollbar>("Loading/Bar");
  // Tick k runs (k - 1) * 0.07 s after the panel shows; look half a tick later.
  const struct {
    int tick;
    bool full;
  } cases[] = {{49, false}, {50, true}};
  double elapsed = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tick);
    const double t = (c.tick - 1) * 0.07 + 0.035;
    step(t - elapsed);
    elapsed = t;
    EXPECT_EQ(bar.value() == 1.0f, c.full) << bar.value();
    EXPECT_EQ(panel.LoadStartbool, c.full);
    EXPECT_EQ(panel.Loadinit, !c.full);
  }
  step(1.2);  // past the restart 1.2 s after tick 50, at most one tick into the new fill
  EXPECT_FALSE(panel.LoadStartbool);
  EXPECT_TRUE(panel.Loadinit);
  EXPECT_LE(bar.value(), 0.02f + 1e-6f);
}

}  // namespace audit_garage_settings_tests
}  // namespace rh::test
