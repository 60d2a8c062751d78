/*
 * These tests load small scenes written as JSON text, store progress keys and check which levels
 * count as open and which lock marks or glows are shown. The career grid's marks catch up with the
 * keys on the next frame, so those tests call frames() between a key write and the check. The race
 * grid and the race buttons start inactive and read their key when they are activated, so the key
 * has to be stored before setActive(true). Stored keys outlive a load, so a loop over cases has to
 * write or clear each key it depends on.
 */
#include <string>

#include "menu/level_rules.h"
#include "menu/level_unlock.h"
#include "progress/keys.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

using LevelsGridTest = GameTest;

// The career grid's keeper with a lock mark for each of levels 2..15.
std::string careerGrid(int leveltounlock = 0) {
  // leveltounlock is the level that Simple_Unlock_Level acts on. The tests that never make that
  // call leave it at 0.
  std::string fields = "\"leveltounlock\": " + std::to_string(leveltounlock);
  std::string marks;
  for (int n = 2; n <= 15; ++n) {
    fields += ", \"LockLevel" + std::to_string(n) + "\": \"Grid/Lock" + std::to_string(n) + "\"";
    // fields already holds leveltounlock, so each entry added to it can begin with a comma. marks
    // starts empty, so n = 2 must go without one or the JSON would not parse.
    marks += std::string(n > 2 ? ", " : "") + "{\"name\": \"Lock" + std::to_string(n) + "\"}";
  }
  return R"({"objects": [{"name": "Grid", "components": [{"type": "LevelUnlock", "fields": {)" + fields +
         R"(}}], "children": [)" + marks + "]}]}";
}

// Levels 1 and 16 are open with no key. From 2 to 15, kind 0 needs the passenger key, kind 1 the
// cargo key, and kind 2 opens nothing even with both. Race levels 17 to 20 go by the passenger key
// for either kind: {17, 1, 1, 0} is open, {20, 0, 0, 1} is not. Levels 0 and 21 stay closed
// whatever is stored.
TEST_F(LevelsGridTest, OpenRuleFollowsTheKeyOfTheStoredTrainKind) {
  load(R"({"objects": []})");
  const struct {
    int level;
    int trainKind;
    int passengerKey;  // "UnlockedLevel" + level
    int cargoKey;      // "CUnlockedLevel" + level
    bool open;
  } cases[] = {
      {1, 0, 0, 0, true},   {16, 1, 0, 0, true},  {2, 0, 0, 0, false}, {2, 0, 1, 0, true},  {2, 1, 1, 0, false},
      {2, 1, 0, 1, true},   {2, 0, 0, 1, false},  {15, 0, 1, 0, true}, {9, 2, 1, 1, false}, {17, 0, 0, 0, false},
      {17, 1, 1, 0, true},  {20, 0, 1, 0, true},  {20, 0, 0, 1, false}, {0, 0, 1, 1, false}, {21, 0, 1, 1, false},
  };
  for (const auto& c : cases) {
    Keys::TrainDB.set(c.trainKind);
    // Both keys are written for each row, since level 2 comes up five times and would otherwise
    // see the values of the row before.
    Keys::UnlockedLevel.set(c.level, c.passengerKey);
    Keys::CUnlockedLevel.set(c.level, c.cargoKey);
    EXPECT_EQ(IsOpen(c.level), c.open) << "level " << c.level << " kind " << c.trainKind << " keys " << c.passengerKey
                                       << "/" << c.cargoKey;
  }
}

TEST_F(LevelsGridTest, FreshInstallShowsEveryCareerLockAndOpensLevel16) {
  load(careerGrid());
  frames(1);
  for (int n = 2; n <= 15; ++n) EXPECT_TRUE(active("Grid/Lock" + std::to_string(n))) << n;
  EXPECT_EQ(Keys::UnlockedLevel.get(16), 1);
  EXPECT_TRUE(IsOpen(1));
  EXPECT_TRUE(IsOpen(16));
  EXPECT_EQ(LevelUnlock::ins.get().get(), &component<LevelUnlock>("Grid"));
}

TEST_F(LevelsGridTest, LockMarksFollowTheKeysWithinAFrame) {
  load(careerGrid());
  frames(1);
  Keys::UnlockedLevel.set(5, 1);
  // The mark is still up here: storing the key does not touch the grid, the keeper's next frame
  // does.
  EXPECT_TRUE(active("Grid/Lock5"));
  frames(1);
  EXPECT_FALSE(active("Grid/Lock5"));
  EXPECT_TRUE(active("Grid/Lock4"));
  EXPECT_TRUE(active("Grid/Lock6"));

  // The other train kind reads its own keys: level 5 locks again, level 7 opens.
  Keys::TrainDB.set(1);
  Keys::CUnlockedLevel.set(7, 1);
  frames(1);
  EXPECT_TRUE(active("Grid/Lock5"));
  EXPECT_FALSE(active("Grid/Lock7"));
}

TEST_F(LevelsGridTest, SimpleUnlockWritesTheKeysOfItsLevelAndDropsItsMark) {
  const struct {
    int level;
    int completed;     // the "Completed" key written, 0 for none
    bool achievement;  // "AchivementUnlocked" written
    bool opens;
  } cases[] = {{2, 1, false, true}, {11, 10, false, true}, {12, 0, false, true}, {14, 0, false, true},
               {15, 0, true, true}, {16, 0, true, false},  {1, 0, false, false}, {17, 0, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    load(careerGrid(c.level), "Grid" + std::to_string(c.level));
    frames(1);
    ASSERT_TRUE(exec("call Grid LevelUnlock Simple_Unlock_Level").ok);
    // No frames() call stands between the unlock and this check, so the mark may not wait for one.
    // Levels 1, 16 and 17 have no mark in this grid.
    if (c.level >= 2 && c.level <= 15) EXPECT_FALSE(active("Grid/Lock" + std::to_string(c.level)));
    // "UnlockedLevel16" is written by the keeper's creation whatever the button does.
    if (c.level != 16) EXPECT_EQ(Keys::UnlockedLevel.get(c.level), c.opens ? 1 : 0);
    // Levels 2 to 11 complete the level before them, so 11 writes Completed10. Looking at all ten
    // keys also catches a write to a neighbour; with completed at 0 no k matches and all must read
    // 0.
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(Keys::Completed.get(k), k == c.completed ? 1 : 0) << "Completed" << k;
    EXPECT_EQ(Keys::AchivementUnlocked.get(), c.achievement ? 1 : 0);
    // Keys stay from one case to the next in the data folder: clear what this one wrote.
    Keys::UnlockedLevel.set(c.level, 0);
    if (c.completed) Keys::Completed.set(c.completed, 0);
    Keys::AchivementUnlocked.set(0);
  }
}

std::string raceGrid(int locks) {
  std::string refs, marks;
  for (int i = 0; i < locks; ++i) {
    refs += std::string(i ? ", " : "") + "\"Race/L" + std::to_string(i) + "\"";
    marks += std::string(i ? ", " : "") + "{\"name\": \"L" + std::to_string(i) + "\"}";
  }
  return R"({"objects": [{"name": "Race", "active": false, "components": [{"type": "UnlockRaceLevels",
    "fields": {"locks": [)" + refs + R"(]}}], "children": [)" + marks + "]}]}";
}

// The count of open levels is the stored value plus one, held to the number of locks: 2 opens
// three, 9 opens all five, and -1 opens none.
TEST_F(LevelsGridTest, RaceGridOpensTheFirstLevelsWhenShown) {
  const struct {
    int unlocked;   // stored "UnlockedRaceLevels"
    int openCount;  // locks hidden, from the first
  } cases[] = {{0, 1}, {2, 3}, {4, 5}, {9, 5}, {-1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("UnlockedRaceLevels " + std::to_string(c.unlocked));
    load(raceGrid(5), "Race" + std::to_string(c.unlocked));
    Keys::UnlockedRaceLevels.set(c.unlocked);
    frames(1);
    // activeSelf() is asked because the parent is still inactive. It shows that storing the key
    // and running a frame leave the locks alone until the grid is shown.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(find("Race/L" + std::to_string(i))->activeSelf()) << "before shown " << i;
    find("Race")->setActive(true);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(active("Race/L" + std::to_string(i)), i >= c.openCount) << "lock " << i;
    EXPECT_TRUE(logged("UnlockedRaceLevels = " + std::to_string(c.unlocked)));
  }
}

// The two glows start in the wrong state on purpose, B2's off and B3's on, so the test fails
// unless activation both lights the chosen one and puts out the other.
TEST_F(LevelsGridTest, RaceButtonGlowsWhenItIsTheLastChosenRaceLevel) {
  load(R"({"objects": [
    {"name": "B2", "active": false, "components": [{"type": "LevelButton", "fields": {"Index": 2, "glow": "B2/Glow"}}],
     "children": [{"name": "Glow", "active": false}]},
    {"name": "B3", "active": false, "components": [{"type": "LevelButton", "fields": {"Index": 3, "glow": "B3/Glow"}}],
     "children": [{"name": "Glow"}]}]})");
  Keys::SelectedRaceLevel.set(2);
  find("B2")->setActive(true);
  find("B3")->setActive(true);
  EXPECT_TRUE(active("B2/Glow"));
  EXPECT_FALSE(active("B3/Glow"));
}

}  // namespace
}  // namespace rh::test
