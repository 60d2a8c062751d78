// The level grids of the real "MainMenu" scene as a player meets them: what a
// fresh install opens, the level-3 latch, and a level unlocked by the video.
#include <string>

#include "menu/menu_script.h"
#include "progress/keys.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {
namespace audit_levels {

constexpr const char* kCareer = "Canvas/ChallangeModeLevelsPanel";
constexpr const char* kOffer = "Canvas/playLevelOneTimePanel";
constexpr const char* kBriefing = "Canvas/InstructionPanel";

std::string cell(int n) {
  return std::string(n <= 15 ? "Canvas/ChallangeModeLevelsPanel/Grid/Level" : "Canvas/RaceModeLevelsPanel/Grid/Level") +
         std::to_string(n);
}

class LevelGridAudit : public GameTest {
 protected:
  void openMenu() {
    start("MainMenu");
    ASSERT_EQ(run().startError(), "");
    step(7.5);  // past the splash cover
  }
  MenuScript& menu() const { return component<MenuScript>("Menu"); }
  // A level button pressed from its grid, the grid shown again afterwards.
  void press(int n) {
    ASSERT_TRUE(exec(std::string("call Menu MenuScript ") + (n <= 15 ? "PassangerTrain_Select_Click" : "Train_Back_Click"))
                    .ok);
    if (n > 15) find("Canvas/RaceModeLevelsPanel")->setActive(true);
    find(kOffer)->setActive(false);
    find(kBriefing)->setActive(false);
    frames(1);
    click(cell(n));
    frames(1);
  }
};

// Fresh install: levels 1 and 16 open, 2..15 and 17..20 offer or refuse, the
// career locks show on 2..15, the race row opens its first level only.
TEST_F(LevelGridAudit, FreshInstallOpensLevelsOneAndSixteenOnly) {
  openMenu();
  for (int n = 1; n <= 20; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    if (n == 3) continue;  // its first locked press only clicks; below
    const int counterBefore = menu().LevelCounter;
    press(n);
    const bool open = n == 1 || n == 16;
    EXPECT_EQ(active(kBriefing), open);
    EXPECT_EQ(active(kOffer), !open && n <= 15);
    EXPECT_EQ(menu().LevelCounter, open ? n + 1 : counterBefore) << "a locked press leaves it";
    if (n >= 2 && n <= 15) {
      EXPECT_TRUE(find(cell(n) + "/Lock" + std::to_string(n))->activeSelf());
    }
  }
  ASSERT_TRUE(exec("call Menu MenuScript Train_Back_Click").ok);
  find("Canvas/RaceModeLevelsPanel")->setActive(true);
  frames(1);
  EXPECT_FALSE(active("Canvas/RaceModeLevelsPanel/RaceRow/Match0/Lock"));
  EXPECT_TRUE(active("Canvas/RaceModeLevelsPanel/RaceRow/Match1/Lock"));
}

// Level 3's first locked press in a menu's life only clicks, the second
// offers the video; the next load of the menu starts the latch again.
TEST_F(LevelGridAudit, LockedLevelThreeOffersFromTheSecondPressOfEachMenuLoad) {
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE("menu load " + std::to_string(load + 1));
    openMenu();
    press(3);
    EXPECT_FALSE(active(kOffer));
    EXPECT_FALSE(logged("watch video"));
    press(3);
    EXPECT_TRUE(active(kOffer));
    EXPECT_TRUE(logged("watch video"));
  }
}

// After the video's reward for level 5: its keys, its lock gone by the next
// frame, LevelCounter 2 until a level button is pressed, then its briefing.
TEST_F(LevelGridAudit, VideoUnlockOpensTheLevelWithinAFrame) {
  openMenu();
  press(5);
  ASSERT_TRUE(active(kOffer));
  const std::string lock = cell(5) + "/Lock5";
  EXPECT_TRUE(active(lock));
  menu().playLevelFunc();  // what the reward runs 0.1 s after the video
  EXPECT_EQ(Keys::UnlockedLevel.get(5), 1);
  EXPECT_EQ(Keys::Completed.get(4), 1);
  EXPECT_FALSE(active(kOffer));
  EXPECT_TRUE(active(kCareer)) << "the grid is not reopened: it was never closed";
  frames(1);
  EXPECT_FALSE(active(lock));
  EXPECT_TRUE(active(cell(6) + "/Lock6"));
  EXPECT_EQ(menu().LevelCounter, 2);
  press(5);
  EXPECT_TRUE(active(kBriefing));
  EXPECT_EQ(menu().LevelCounter, 6);
}

}  // namespace audit_levels
}  // namespace
}  // namespace rh::test
