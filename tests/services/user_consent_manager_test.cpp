/*
 * Checks a consent dialog across two scenes: the answer is stored under keys, reaches the ad and
 * analytics SDKs, and in the splash is followed by a timed move to the menu. Each test starts a
 * scene by name, presses buttons, steps simulated time, then reads keys, log lines and the active
 * scene index. The key store outlives a start, so state that the manager must find on waking is
 * written in one run and the scene is then started again.
 */
#include <string>

#include "progress/keys.h"
#include "services/user_consent_manager.h"
#include "tests/services/services_fixture.h"

namespace rh::test {
namespace {

// The consent manager with its panel, background and privacy button; the
// service objects of the first scene when `services` is set.
std::string consentScene(bool services) {
  // The buttons reach the manager by object, component and operation name, so these strings must
  // follow any rename there. The panel and the privacy button start inactive, the background
  // active.
  std::string s = R"({"objects": [
  {"name": "Consent", "components": [{"type": "UserConsentManager", "fields": {
    "TermsPanel": "Canvas/TermsPanel", "PrivacyButton": "Canvas/PrivacyButton", "Background": "Canvas/Background"}}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Background", "components": [{"type": "Image"}]},
    {"name": "PrivacyButton", "active": false, "components": [{"type": "Image"}]},
    {"name": "TermsPanel", "active": false, "components": [{"type": "Image"}], "children": [
      {"name": "Yes", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [-150, 0]}}, {"type": "Image"}, {"type": "Button", "fields": {"onClick": [
        {"target": "Consent", "component": "UserConsentManager", "operation": "OnClickYes"}]}}]},
      {"name": "No", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [150, 0]}}, {"type": "Image"}, {"type": "Button", "fields": {"onClick": [
        {"target": "Consent", "component": "UserConsentManager", "operation": "OnClickNo"}]}}]}]}]})";
  // Starts with a comma because it continues the objects array left open above; the closing
  // brackets are added after it in both cases.
  if (services)
    s += R"(,
  {"name": "Services", "components": [
     {"type": "AdsManagerWrapper", "fields": {"not_Availavle": "Services/NoVideo", "bannerBar": "Services/Bar"}},
     {"type": "OrvoWrapper"}, {"type": "LumenAnalytics"}, {"type": "QuillInitializer"}],
   "children": [{"name": "NoVideo", "active": false}, {"name": "Bar", "active": false}]})";
  return s + "]}";
}

constexpr const char* kDebugLine = "***** Setting User Consent For Tandem: ";

// Build index 0 is a splash with the services, 1 a menu holding the same
// manager without them (as when the menu is entered after the splash).
class ConsentTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    writeBytes(assetsDir() / "scenes/consent_splash.json", consentScene(true));
    writeBytes(assetsDir() / "scenes/consent_menu.json", consentScene(false));
    writeBytes(assetsDir() / "build.json", R"({"scenes": [
      {"index": 0, "name": "Splash", "file": "scenes/consent_splash.json"},
      {"index": 1, "name": "Menu", "file": "scenes/consent_menu.json"}]})");
  }
  int scene() const { return engine().scenes().activeIndex(); }
  // Counts lines, not occurrences. The looping tests expect exactly 1 in each pass, which works
  // only because the log begins afresh with every start.
  size_t linesWith(std::string_view fragment) const {
    size_t n = 0;
    for (const auto& l : engine().log().lines())
      if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
  }
  // Values other than 0 in the three keys that a first answer resets, so a reset and an untouched
  // store (3, 4 and 1) cannot be confused.
  void storeFirstRunState() {
    Keys::UnlockedRaceLevels.set(3);
    Keys::StuntLevelsUnlocked.set(4);
    Keys::tutorial.set(1);
  }
};

// The 17 s run from the press, not from the scene's start: the 3 s waited before it do not count.
// At 16.9 s the splash is still up, at 17.1 s the menu is.
TEST_F(ConsentTest, FirstRunAsksThenLoadsTheNextScene17SecondsAfterTheAnswer) {
  const struct {
    const char* button;
    int stored;
    const char* line;
  } cases[] = {{"Yes", 1, "True"}, {"No", 0, "False"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // The second pass needs a first run again; with the answer of the first pass still stored, the
    // panel would not come up.
    std::filesystem::remove(dataDir() / "settings.db");
    start("Splash");
    storeFirstRunState();
    frames(2);
    ASSERT_TRUE(active("Canvas/TermsPanel"));
    EXPECT_TRUE(active("Canvas/Background"));
    EXPECT_FALSE(active("Canvas/PrivacyButton"));
    step(3);
    EXPECT_EQ(linesWith("InitCalled"), 0u) << "the mediation SDK waits for the answer";

    click(std::string("Canvas/TermsPanel/") + c.button);
    EXPECT_FALSE(active("Canvas/TermsPanel"));
    EXPECT_EQ(Keys::userConsent.get(), c.stored);
    EXPECT_EQ(Keys::TermsShown.get(), 1);
    EXPECT_EQ(Keys::tutorial.get(), 0);
    EXPECT_EQ(Keys::UnlockedRaceLevels.get(), 0);
    EXPECT_EQ(Keys::StuntLevelsUnlocked.get(), 0);
    EXPECT_TRUE(logged(std::string(kDebugLine) + c.line + " *****"));
    EXPECT_EQ(linesWith("InitCalled"), 1u);
    EXPECT_EQ(mediation().consent(), c.stored == 1);

    step(16.9);
    EXPECT_EQ(scene(), 0);
    EXPECT_TRUE(logged("OpenAdFromSplash"));
    step(0.2);
    EXPECT_EQ(scene(), 1);
  }
}

TEST_F(ConsentTest, LaterRunUsesTheStoredAnswerAtOnce) {
  const struct {
    int stored;
    const char* line;
  } cases[] = {{1, "True"}, {0, "False"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    start("Splash");
    Keys::TermsShown.set(1);
    Keys::userConsent.set(c.stored);
    storeFirstRunState();
    start("Splash");  // a new run on the same store
    frames(1);
    EXPECT_FALSE(active("Canvas/TermsPanel"));
    EXPECT_TRUE(logged(std::string(kDebugLine) + c.line + " *****"));
    EXPECT_EQ(linesWith("InitCalled"), 1u);
    EXPECT_EQ(mediation().consent(), c.stored == 1);
    EXPECT_EQ(component<UserConsentManager>("Consent").userConsent, c.stored == 1);
    // Without a press the 17 s run from the scene's start: one frame plus 16.9 s falls just short
    // of it, and 0.2 s more is past it.
    step(16.9);
    EXPECT_EQ(scene(), 0);
    step(0.2);
    EXPECT_EQ(scene(), 1);
    EXPECT_EQ(Keys::UnlockedRaceLevels.get(), 3) << "no answer, no reset";
    EXPECT_EQ(linesWith("InitCalled"), 1u) << "the menu's manager does not start the mediation again";
  }
}

TEST_F(ConsentTest, LaterSceneShowsThePrivacyButtonAndClearsMainmenu) {
  start("Menu");
  Keys::Mainmenu.set(1);
  Keys::TermsShown.set(1);
  start("Menu");
  frames(1);
  EXPECT_TRUE(active("Canvas/PrivacyButton"));
  EXPECT_FALSE(active("Canvas/Background"));
  EXPECT_FALSE(active("Canvas/TermsPanel"));
  EXPECT_EQ(Keys::Mainmenu.get(), 0);
  // Past the splash's 17 s, so a load wrongly scheduled here would have happened.
  step(20);
  EXPECT_EQ(scene(), 1);
}

// The privacy button reopens the panel after the splash has been answered:
// the answer is stored and reaches the SDKs, nothing else changes.
TEST_F(ConsentTest, RepeatedAnswerUpdatesConsentOnly) {
  start("Splash");
  frames(1);
  click("Canvas/TermsPanel/Yes");
  step(17.1);
  ASSERT_EQ(scene(), 1);
  storeFirstRunState();
  // The Yes in the splash recorded no collection event, so the single "collection off" found later
  // comes from the second answer alone.
  ASSERT_TRUE(recorded("Lumen", "collection").empty());

  find("Canvas/TermsPanel")->setActive(true);
  click("Canvas/TermsPanel/No");
  EXPECT_FALSE(active("Canvas/TermsPanel"));
  EXPECT_EQ(Keys::userConsent.get(), 0);
  EXPECT_EQ(Keys::TermsShown.get(), 1);
  EXPECT_EQ(Keys::UnlockedRaceLevels.get(), 3);
  EXPECT_EQ(Keys::StuntLevelsUnlocked.get(), 4);
  EXPECT_EQ(Keys::tutorial.get(), 1);
  EXPECT_TRUE(logged(std::string(kDebugLine) + "False *****"));
  EXPECT_EQ(linesWith("InitCalled"), 1u);
  EXPECT_EQ(mediation().consent(), false);
  EXPECT_EQ(recorded("Lumen", "collection"), (std::vector<std::string>{"collection off"}));
  EXPECT_EQ(recorded("Quill", "collection"), (std::vector<std::string>{"collection off"}));
  step(20);
  EXPECT_EQ(scene(), 1);
}

// The answers come at 0 s and 10 s. The load is due 17 s after the first; had the second restarted
// the wait, the menu would not be up at 17.1 s.
TEST_F(ConsentTest, SecondPressInTheSplashLoadsOnceOnTheFirstSchedule) {
  start("Splash");
  frames(1);
  click("Canvas/TermsPanel/Yes");
  step(10);
  // Called by command because the first press hid the panel, which leaves no button to click.
  ASSERT_TRUE(exec("call Consent UserConsentManager OnClickNo").ok);
  EXPECT_EQ(Keys::userConsent.get(), 0);
  EXPECT_EQ(linesWith("InitCalled"), 1u);
  step(7.1);
  EXPECT_EQ(scene(), 1);
  EXPECT_EQ(linesWith("OpenAdFromSplash"), 1u);
}

TEST_F(ConsentTest, FirstAnswerOutsideTheSplashHidesThePanelAndLoadsNothing) {
  start("Menu");
  storeFirstRunState();
  // Progress is stored but TermsShown is not, so the manager still takes the coming answer as the
  // first one.
  start("Menu");
  frames(1);
  find("Canvas/TermsPanel")->setActive(true);
  click("Canvas/TermsPanel/Yes");
  EXPECT_FALSE(active("Canvas/TermsPanel"));
  EXPECT_EQ(Keys::TermsShown.get(), 1);
  EXPECT_EQ(Keys::userConsent.get(), 1);
  EXPECT_EQ(Keys::UnlockedRaceLevels.get(), 0) << "a first answer resets wherever it is given";
  step(20);
  EXPECT_EQ(scene(), 1);
  EXPECT_FALSE(logged("OpenAdFromSplash"));
}

}  // namespace
}  // namespace rh::test
