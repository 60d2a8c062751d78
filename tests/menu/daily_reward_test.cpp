#include <string>

#include "backends/headless/headless_device.h"
#include "menu/daily_reward.h"
#include "progress/keys.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

class DailyRewardTest : public GameTest {
 protected:
  // The menu's reward panel, shown as the scene has it, checked at `now` in
  // the first frame (stored keys set after this call are read then).
  void startAt(const LocalDateTime& now, bool panelShown = true) {
    load(std::string(R"({"objects": [{"name": "Menu", "components": [{"type": "DailyRewardNew",
      "fields": {"DailyRwdPanel": "Panel"}}]}, {"name": "Panel", "active": )") +
             (panelShown ? "true" : "false") + "}]}",
         "Daily" + std::to_string(++starts_));
    run().device().setLocalDateTime(now);
  }

 private:
  int starts_ = 0;  // each start adds its own scene to the build list
};

TEST_F(DailyRewardTest, ShowsOnALaterCalendarDateOnly) {
  const struct {
    const char* last;
    LocalDateTime now;
    bool shows;
  } cases[] = {
      {"2024-06-10T23:59:00", {2024, 6, 11, 0, 1, 0}, true},
      // The day of the month alone would say no here; a new month is a new day.
      {"2024-05-31T09:00:00", {2024, 6, 1, 8, 0, 0}, true},
      {"2024-12-31T18:00:00", {2025, 1, 1, 7, 0, 0}, true},
      {"2024-06-11T08:00:00", {2024, 6, 11, 22, 0, 0}, false},
      {"2024-06-11T08:00:00", {2024, 6, 10, 9, 0, 0}, false},  // the clock went back
      {"2025-01-01T08:00:00", {2024, 12, 31, 9, 0, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last);
    startAt(c.now, !c.shows);
    Keys::LastDateTime.set(c.last);
    frames(1);
    EXPECT_EQ(active("Panel"), c.shows);
    EXPECT_EQ(Keys::LastDateTime.get(), c.shows ? localDateTimeText(c.now) : std::string(c.last));
    EXPECT_EQ(logged("<color=green>GiveReward</color>"), c.shows);
  }
}

TEST_F(DailyRewardTest, TwoStartsOnOneDayShowThePanelOnTheFirstOnly) {
  startAt({2024, 6, 11, 9, 0, 0}, false);
  Keys::LastDateTime.set("2024-06-10T12:00:00");
  frames(1);
  EXPECT_TRUE(active("Panel"));
  startAt({2024, 6, 11, 17, 30, 0}, true);
  frames(1);
  EXPECT_FALSE(active("Panel"));
  EXPECT_EQ(Keys::LastDateTime.get(), "2024-06-11T09:00:00");
}

TEST_F(DailyRewardTest, AbsentOrUnreadableDateIsReplacedWithNowAndThePanelLeftAlone) {
  const struct {
    const char* stored;  // null: absent
    bool warns;
  } cases[] = {{nullptr, false}, {"yesterday", true}, {"2024-02-30T10:00:00", true}, {"11/06/2024 10:00:00", true},
               {"2024-06-10T10:00:00Z", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "absent");
    startAt({2024, 6, 11, 9, 5, 7}, true);
    if (c.stored) Keys::LastDateTime.set(c.stored);
    // Absent can only be made by a fresh data folder; the first case runs on one.
    if (!c.stored) ASSERT_FALSE(Keys::LastDateTime.has());
    const size_t warningsBefore = engine().log().count(LogLevel::Warning);
    frames(1);
    EXPECT_TRUE(active("Panel"));
    EXPECT_EQ(Keys::LastDateTime.get(), "2024-06-11T09:05:07");
    EXPECT_EQ(engine().log().count(LogLevel::Warning) - warningsBefore, c.warns ? 1u : 0u);
    EXPECT_FALSE(logged("GiveReward"));
  }
}

TEST_F(DailyRewardTest, ClaimCountsTheClaimAndClosesThePanelWithoutCoins) {
  startAt({2024, 6, 11, 9, 0, 0});
  Keys::LastDateTime.set("2024-06-10T12:00:00");
  Keys::HighScoreDB.set(50);
  Keys::UnlockedLevels.set(3);
  frames(1);
  ASSERT_TRUE(active("Panel"));
  ASSERT_TRUE(exec("call Menu DailyRewardNew ClaimDailyReward").ok);
  EXPECT_FALSE(active("Panel"));
  EXPECT_EQ(Keys::UnlockedLevels.get(), 4);
  EXPECT_EQ(Keys::HighScoreDB.get(), 50);
  EXPECT_EQ(DailyRewardNew::ins.get().get(), &component<DailyRewardNew>("Menu"));
}

TEST(LocalDateTimeText, RoundTripsAndRefusesOtherForms) {
  const LocalDateTime t{2024, 2, 29, 7, 5, 9};
  EXPECT_EQ(localDateTimeText(t), "2024-02-29T07:05:09");
  EXPECT_EQ(parseLocalDateTime("2024-02-29T07:05:09"), t);
  for (const char* bad : {"", "2023-02-29T07:05:09", "2024-13-01T00:00:00", "2024-06-01T24:00:00", "2024-06-01 10:00:00",
                          "2024-6-1T10:00:00", "+024-06-01T10:00:00"})
    EXPECT_EQ(parseLocalDateTime(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace rh::test
