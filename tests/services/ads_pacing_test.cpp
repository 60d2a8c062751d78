/*
 * Drives the game's ad logic against the local SDKs and checks what reaches the screen and the
 * recorder. A typical test loads a scene, starts the ads, requests one and moves time forward with
 * step() or frames(). Pacing, remote values, the choice of banner source, fallback between ad
 * units and revenue reports are covered. Loading comes first, because the wrappers are reached
 * through the loaded scene, and several results depend on how much time has passed since then.
 */
#include "services/orvo_wrapper.h"
#include "services/quill_initializer.h"
#include "tests/services/services_fixture.h"

namespace rh::test {
namespace {

using AdsPacingTest = ServicesTest;

// Requests at 0, 15, 21 and 25 s with InterDelay 20 show at 0 and 21 only;
// pacing follows the UTC clock, so the time scale changes nothing.
TEST_F(AdsPacingTest, InterstitialPacingFollowsTheUtcClockAtAnyTimeScale) {
  for (float scale : {1.0f, 0.0001f, 0.0f}) {
    SCOPED_TRACE(scale);
    // The name differs for each scale: Scale10000, Scale1 and Scale0.
    load(kServicesScene, "Scale" + std::to_string(int(scale * 10000)));
    startAds();
    ads().InterADDelay = 20;
    // Set after startAds(), so the start-up itself runs before the scale changes.
    ASSERT_TRUE(engine().clock().setTimeScale(scale));
    const struct { double at; bool shown; } requests[] = {{0, true}, {15, false}, {21, true}, {25, false}};
    double t = 0;
    for (const auto& r : requests) {
      // The table holds absolute times and step() takes a difference, so the steps are 0, 15, 6
      // and 4 s.
      step(r.at - t);
      t = r.at;
      ads().ShowInterstitial();
      // The request at 21 s passes because the refused one at 15 s did not restart the interval;
      // otherwise just 6 s would have gone by. At 25 s the last passed check is 4 s old.
      EXPECT_EQ(mediation().shownAd().has_value(), r.shown) << "request at " << r.at << " s";
    }
  }
}

TEST_F(AdsPacingTest, PassedCheckRestartsTheIntervalEvenWithoutAnAd) {
  load(kServicesScene);
  ads().InterADDelay = 20;
  ads().ShowInterstitial();  // before the SDK is ready: the check passes, nothing shows
  EXPECT_FALSE(mediation().shownAd());
  startAds();
  ads().ShowInterstitial();  // 2 s later: inside the interval
  EXPECT_FALSE(mediation().shownAd());
  // This makes 21 s since the first request but 19 s since the refused one, so the ad below shows
  // only if the interval counts from the check that passed.
  step(19);
  ads().ShowInterstitial();
  EXPECT_TRUE(mediation().shownAd());
}

TEST_F(AdsPacingTest, AppOpenOnResumeKeepsItsIntervalAndSkipsAfterRemoveAppOpen) {
  load(R"({"objects": [
    {"name": "Services", "components": [{"type": "AdsManagerWrapper"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Store", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}, {"type": "RemoveAppOpen"}]}]}
  ]})");
  startAds();
  // One trip to the background and back. Whether an app-open ad shows is read straight after the
  // resume, because the following 4 s let the ad finish.
  auto resume = [&] {
    EXPECT_TRUE(exec("app pause").ok);
    step(0.1);
    EXPECT_TRUE(exec("app resume").ok);
    const bool shown = mediation().shownAd() && mediation().shownAd()->format == AdFormat::AppOpen;
    step(4);  // the app-open ad runs its course and the next one loads
    return shown;
  };
  EXPECT_TRUE(resume()) << "the first check of a run passes";
  EXPECT_FALSE(resume()) << "within 30 s of the last";
  step(30);
  click("Canvas/Store");
  // The click sets the flag, and the next resume uses it up: it shows no ad and clears the flag.
  EXPECT_TRUE(ads().AdShown);
  EXPECT_FALSE(resume()) << "coming back from the store shows none";
  EXPECT_FALSE(ads().AdShown);
  // Only about 4 s after the skipped resume, so a skip does not restart the 30 s interval.
  EXPECT_TRUE(resume()) << "and the next resume is armed again";
}

TEST_F(AdsPacingTest, RemoteConfigurationAppliesAfterTheListenerRegisters) {
  load(kServicesScene);
  EXPECT_EQ(ads().InterADDelay, 30) << "the build setting's first value";
  ASSERT_TRUE(exec(R"(ads {"remote": {"InterDelay": "12", "ModeValue": "1", "CanShowOrvoBanner": "TRUE"}})").ok);
  // The two steps end at 12 s and 13 s, on either side of the 12.5 s at which the listener
  // registers.
  step(12.0);
  EXPECT_EQ(ads().InterADDelay, 30) << "nobody listens before 12.5 s";
  step(1.0);
  EXPECT_EQ(ads().InterADDelay, 12);
  EXPECT_EQ(ads().ModeValue, 1.0);
  // The remote text was "TRUE", so upper case is accepted as true.
  EXPECT_TRUE(QuillInitializer::CanShowOrvoBanner);
  // A value that is not a number stops the reading there: everything keeps its value.
  ASSERT_TRUE(exec(R"(ads {"remote": {"InterDelay": "soon", "ModeValue": "2", "CanShowOrvoBanner": "false"}})").ok);
  frames(2);
  // The other two values in that message are valid and differ from the current ones, so they would
  // show here if reading had gone on.
  EXPECT_EQ(ads().InterADDelay, 12);
  EXPECT_EQ(ads().ModeValue, 1.0);
  EXPECT_TRUE(QuillInitializer::CanShowOrvoBanner);
  // An absent key's default replaces what was there; a bool that is not one is false.
  ASSERT_TRUE(exec(R"(ads {"remote": {"InterDelay": null, "ModeValue": null, "CanShowOrvoBanner": "yes"}})").ok);
  frames(2);
  // 20 is the default of the remote key, neither the build setting's 30 nor the 12 applied before.
  EXPECT_EQ(ads().InterADDelay, 20);
  EXPECT_EQ(ads().ModeValue, 0.0);
  EXPECT_FALSE(QuillInitializer::CanShowOrvoBanner);
}

TEST_F(AdsPacingTest, TopBannerSourceFollowsTheRemoteFlag) {
  for (bool orvo : {false, true}) {
    SCOPED_TRACE(orvo);
    load(kServicesScene, orvo ? "Orvo" : "Mediation");
    startAds();
    // The flag is static and outlives a scene, so each pass sets it explicitly instead of relying
    // on what the previous one left.
    QuillInitializer::CanShowOrvoBanner = orvo;
    OrvoWrapper::Instance.get()->BannerShowHandler();
    step(1.0);
    const std::vector<BannerOnScreen> banners = layer().bannersOnScreen();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].source, orvo ? "mobileAds" : "mediation");
    EXPECT_EQ(banners[0].position, orvo ? "Top" : "TopCenter");
    EXPECT_EQ(active("Services/Bar"), orvo);
    if (!orvo) EXPECT_EQ(mediation().bannerParameter(banners[0].adUnitId, "adaptive_banner"), "true");
    OrvoWrapper::Instance.get()->BannerHideHandler();
    step(0.1);
    EXPECT_TRUE(layer().bannersOnScreen().empty());
    // The bar behind the banner must go away with it; it was active only for the Orvo source.
    EXPECT_FALSE(active("Services/Bar"));
  }
}

TEST_F(AdsPacingTest, MobileBannerFallsBackThroughItsUnitsAndIsNeverSeenWhenHiddenWhileLoading) {
  load(kServicesScene);
  ASSERT_TRUE(exec(R"(ads {"mobileAds": {"failUnits": ["rh-mobile-banner-high", "rh-mobile-banner-medium"]}})").ok);
  startAds();
  QuillInitializer::CanShowOrvoBanner = true;
  OrvoWrapper& orvo = *OrvoWrapper::Instance.get();
  orvo.BannerShowHandler();
  step(2.0);
  // The requests are kept in order. The first two units are set to fail, so each failure leads to
  // the next id until the third one loads.
  const std::vector<std::string> tried = layer().mobileAds().loadRequests();
  EXPECT_EQ(tried, (std::vector<std::string>{"rh-mobile-banner-high", "rh-mobile-banner-medium", "rh-mobile-banner-all"}));
  ASSERT_EQ(layer().bannersOnScreen().size(), 1u);
  EXPECT_EQ(layer().bannersOnScreen()[0].adUnitId, "rh-mobile-banner-all");

  // Every id fails: nothing shows, and the next show starts again with the first id.
  orvo.BannerHideHandler();
  ASSERT_TRUE(exec(R"(ads {"mobileAds": {"failUnits": ["rh-mobile-banner-high", "rh-mobile-banner-medium", "rh-mobile-banner-all"]}})").ok);
  orvo.BannerShowHandler();
  step(2.0);
  EXPECT_TRUE(layer().bannersOnScreen().empty());
  // A flag left set after the last failure would make the next show be ignored as if a load were
  // still running.
  EXPECT_FALSE(orvo.banner().AdLoading);
  orvo.BannerShowHandler();
  // One frame is enough to record the new request. The 2 s further down let this failing chain end
  // before the list of failing units is emptied.
  frames(1);
  EXPECT_EQ(layer().mobileAds().loadRequests().back(), "rh-mobile-banner-high");
  step(2.0);

  // Hidden while loading: destroyed when the load completes, never on screen, no revenue.
  ASSERT_TRUE(exec(R"(ads {"mobileAds": {"failUnits": []}})").ok);
  const size_t revenueBefore = recorded("Attribution", "revenue").size();
  orvo.BannerShowHandler();
  // Short enough for the load to be still under way when the banner is hidden.
  step(0.2);
  orvo.BannerHideHandler();
  orvo.BannerShowHandler();  // ignored? no: hide cleared AdLoading, so this is a fresh request
  orvo.BannerHideHandler();
  // Checked on each of the 90 frames, since a banner that flashed up for a single one would be
  // gone by the end.
  for (int i = 0; i < 90; ++i) {
    frames(1);
    EXPECT_TRUE(layer().bannersOnScreen().empty()) << "frame " << i;
  }
  EXPECT_EQ(recorded("Attribution", "revenue").size(), revenueBefore);
}

TEST_F(AdsPacingTest, RevenueReportGoesToTheThreeServicesInOrder) {
  load(kServicesScene);
  startAds();
  ads().ShowInterstitial();
  frames(2);
  const std::vector<std::string> lumen = recorded("Lumen", "event", true);
  // Exactly one record is expected, so an impression reported twice fails here as well as one not
  // reported.
  ASSERT_EQ(lumen.size(), 1u);
  EXPECT_EQ(lumen[0],
            "ad_impression|ad_platform=LocalMediation|ad_source=LocalNetwork|ad_unit_name=rh-inter-main|ad_format=INTER|"
            "value=0.0012|currency=USD");
  EXPECT_EQ(recorded("Attribution", "revenue", true),
            (std::vector<std::string>{"LocalNetwork|networkKind=LocalMediation|revenue=0.0012|currency=USD|"
                                      "ad_unit=rh-inter-main|ad_type=INTER"}));
  EXPECT_EQ(recorded("Quill", "ad", true),
            (std::vector<std::string>{"Interstitial|platform=LocalMediation|adUnit=rh-inter-main|revenue=0.0012"}));
  EXPECT_TRUE(logged("ad_impression_Activead_impression is "));
  EXPECT_TRUE(logged("ad_impression_Active///////////////"));
  EXPECT_EQ(count("Quill", "custom", "InterAd"), 1u);
}

}  // namespace
}  // namespace rh::test
