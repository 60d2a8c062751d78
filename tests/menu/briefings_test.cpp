/*
 * Pins the briefing texts of levels 1 to 20 letter by letter and checks the station table that
 * goes with them. One table holds the expected strings, and a single loop feeds each row to two
 * lookups: levelButtonBriefing, which takes the level, a Chinese flag and the train kind, and
 * playOnceBriefing, which takes no train kind. A second test asks both lookups for levels outside
 * that range and expects an empty text. The last one checks the rows given by levelStations and
 * findLevelStations. The tests load no scene and share only constant data, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "menu/briefings.h"

namespace rh::test {
namespace {

// Every level: the button's English text for both train kinds, the button's
// Chinese text, the play-once English and Chinese texts.
struct BriefingCase {
  // Runs from 1 to 20 with one row for each level; the loop passes it to both lookups and prints
  // it when a check fails.
  int level;
  // Expected for train kind 0 with the Chinese flag off.
  const char* buttonPassenger;
  // Expected for train kind 1. Level 7 is the only row where it differs from the passenger text,
  // so that row alone shows that the kind is taken into account.
  const char* buttonCargo;
  // One field serves both kinds, because the Chinese button text does not depend on the train
  // kind.
  const char* buttonChinese;
  // Empty on level 1 and on 16 to 20: the play-once lookup must return an empty text there, not
  // fall back to the button's text.
  const char* onceEnglish;
  // The same string as buttonChinese on levels 2 to 15, and empty wherever onceEnglish is empty.
  const char* onceChinese;
};

// Strings are compared exactly, spelling and spacing included, so a change of wording in the game
// needs the same change here. On levels 2 to 8 the English button names one destination and the
// play-once text two: level 2 has Alice Springs on the button, Alice Springs and Darwin on the
// play-once path. From 9 to 15 both English texts are the same. Levels 16 to 20 name only the
// station to reach, with no starting point.
const BriefingCase kCases[] = {
    {1, "Drive Train from Camellia Railway Station to Rydalmere Railway Station.",
     "Drive Train from Camellia Railway Station to Rydalmere Railway Station.",
     "驾驶 培养 从 Camellia 铁路 站 至 Rydalmere 和 Dundas 铁路 站.", "", ""},
    {2, "Drive Train from Adeliade Railway Station to Alice Springs Railway Station.",
     "Drive Train from Adeliade Railway Station to Alice Springs Railway Station.",
     "驾驶 培养 从 Adeliade 铁路 站 至 Alice Springs 和 Darwin 铁路 站.",
     "Drive Train from Adeliade Railway Station to Alice Springs and Darwin Railway Station.",
     "驾驶 培养 从 Adeliade 铁路 站 至 Alice Springs 和 Darwin 铁路 站."},
    {3, "Drive Train from Carramar Railway Station to Villawood Railway Station.",
     "Drive Train from Carramar Railway Station to Villawood Railway Station.",
     "驾驶 培养 从 Carramar 铁路 站 至 Villawood 和 Leightonfield 铁路 站.",
     "Drive Train from Carramar Railway Station to Villawood and Leightonfield Railway Station.",
     "驾驶 培养 从 Carramar 铁路 站 至 Villawood 和 Leightonfield 铁路 站."},
    {4, "Drive Train from Hotsworhty Railway Station to East Hills Railway Station.",
     "Drive Train from Hotsworhty Railway Station to East Hills Railway Station.",
     "驾驶 培养 从 Hotsworhty 铁路 站 至 East Hills 和 Panania 铁路 站.",
     "Drive Train from Hotsworhty Railway Station to East Hills and Panania Railway Station.",
     "驾驶 培养 从 Hotsworhty 铁路 站 至 East Hills 和 Panania 铁路 站."},
    {5, "Drive Train from West Ryde Railway Station to Denistone Railway Station.",
     "Drive Train from West Ryde Railway Station to Denistone Railway Station.",
     "驾驶 培养 从 West Ryde 铁路 站 至 Denistone 和 Eastwood 铁路 站.",
     "Drive Train from West Ryde Railway Station to Denistone and Eastwood Railway Station.",
     "驾驶 培养 从 West Ryde 铁路 站 至 Denistone 和 Eastwood 铁路 站."},
    {6, "Drive Train from Narwee Railway Station to Beverly Hills Railway Station.",
     "Drive Train from Narwee Railway Station to Beverly Hills Railway Station.",
     "驾驶 培养 从 Narwee 铁路 站 至 Beverly Hills 和 Kingsgrove 铁路 站.",
     "Drive Train from Narwee Railway Station to Beverly Hills and Kingsgrove Railway Station.",
     "驾驶 培养 从 Narwee 铁路 站 至 Beverly Hills 和 Kingsgrove 铁路 站."},
    {7, "Drive Train from Werrington Railway Station to St MarysRailway Station.",
     "Drive Train from Werrington Railway Station to St Marys Railway Station.",
     "驾驶 培养 从 Werrington 铁路 站 至 St Marys 和 Mount Druitt 铁路 站.",
     "Drive Train from Werrington Railway Station to St Marys and Mount Druitt Railway Station.",
     "驾驶 培养 从 Werrington 铁路 站 至 St Marys 和 Mount Druitt 铁路 站."},
    {8, "Drive Train from Seven Hills Railway Station to Toongabbie Railway Station.",
     "Drive Train from Seven Hills Railway Station to Toongabbie Railway Station.",
     "驾驶 培养 从 Seven Hills 铁路 站 至 Toongabbie 和 Pendle Hill 铁路 站.",
     "Drive Train from Seven Hills Railway Station to Toongabbie and Pendle Hill Railway Station.",
     "驾驶 培养 从 Seven Hills 铁路 站 至 Toongabbie 和 Pendle Hill 铁路 站."},
    {9, "Drive Train from Flemington Railway Station to Homebush and Strathfield Railway Station.",
     "Drive Train from Flemington Railway Station to Homebush and Strathfield Railway Station.",
     "驾驶 培养 从 Flemington 铁路 站 至 Homebush 和 Strathfield 铁路 站.",
     "Drive Train from Flemington Railway Station to Homebush and Strathfield Railway Station.",
     "驾驶 培养 从 Flemington 铁路 站 至 Homebush 和 Strathfield 铁路 站."},
    {10, "Drive Train from Asquith Railway Station to Mount Colah and Mount Kuring-gai Railway Station.",
     "Drive Train from Asquith Railway Station to Mount Colah and Mount Kuring-gai Railway Station.",
     "驾驶 培养 从 Asquith 铁路 站 至 Mount Colah 和 Mount Kuring-gai 铁路 站.",
     "Drive Train from Asquith Railway Station to Mount Colah and Mount Kuring-gai Railway Station.",
     "驾驶 培养 从 Asquith 铁路 站 至 Mount Colah 和 Mount Kuring-gai 铁路 站."},
    {11, "Drive Train from Guildford Railway Station to Merrylands and Harris Park Railway Station.",
     "Drive Train from Guildford Railway Station to Merrylands and Harris Park Railway Station.",
     "驾驶 培养 从 Guildford 铁路 站 至 Merrylands 和 Harris Park 铁路 站.",
     "Drive Train from Guildford Railway Station to Merrylands and Harris Park Railway Station.",
     "驾驶 培养 从 Guildford 铁路 站 至 Merrylands 和 Harris Park 铁路 站."},
    {12, "Drive Train from Doonside Railway Station to Rooty Hill and Mount Druitt Railway Station.",
     "Drive Train from Doonside Railway Station to Rooty Hill and Mount Druitt Railway Station.",
     "驾驶 培养 从 Doonside 铁路 站 至 Rooty Hill 和 Mount Druitt 铁路 站.",
     "Drive Train from Doonside Railway Station to Rooty Hill and Mount Druitt Railway Station.",
     "驾驶 培养 从 Doonside 铁路 站 至 Rooty Hill 和 Mount Druitt 铁路 站."},
    {13, "Drive Train from Wentworth Falls Railway Station to Leura and Katoomba Railway Station.",
     "Drive Train from Wentworth Falls Railway Station to Leura and Katoomba Railway Station.",
     "驾驶 培养 从 Wentworth 铁路 站 至 Leura 和 Katoomba 铁路 站.",
     "Drive Train from Wentworth Falls Railway Station to Leura and Katoomba Railway Station.",
     "驾驶 培养 从 Wentworth 铁路 站 至 Leura 和 Katoomba 铁路 站."},
    {14, "Drive Train from Kulgera Railway Station to Alice Springs and Barrow Creek Railway Station.",
     "Drive Train from Kulgera Railway Station to Alice Springs and Barrow Creek Railway Station.",
     "驾驶 培养 从 Kulgera 铁路 站 至 Alice Springs 和 Barrow Creek 铁路 站.",
     "Drive Train from Kulgera Railway Station to Alice Springs and Barrow Creek Railway Station.",
     "驾驶 培养 从 Kulgera 铁路 站 至 Alice Springs 和 Barrow Creek 铁路 站."},
    {15, "Drive Train from Pennant Hills Railway Station to Thornleigh and Normanhurst Railway Station.",
     "Drive Train from Pennant Hills Railway Station to Thornleigh and Normanhurst Railway Station.",
     "驾驶 培养 从 Pennant Hills 铁路 站 至 Thornleigh 和 Normanhurst 铁路 站.",
     "Drive Train from Pennant Hills Railway Station to Thornleigh and Normanhurst Railway Station.",
     "驾驶 培养 从 Pennant Hills 铁路 站 至 Thornleigh 和 Normanhurst 铁路 站."},
    {16, "Reach Darwin Railway Station before opponent.", "Reach Darwin Railway Station before opponent.",
     "达到 Darwin 铁路 站 之前 对手", "", ""},
    {17, "Reach Leightonfield Railway Station before opponent.", "Reach Leightonfield Railway Station before opponent.",
     "达到 Leightonfield 铁路 站 之前 对手", "", ""},
    {18, "Reach Panania Railway Station before opponent.", "Reach Panania Railway Station before opponent.",
     "达到 Panania 铁路 站 之前 对手", "", ""},
    {19, "Reach Kingsgrove Railway Station before opponent.", "Reach Kingsgrove Railway Station before opponent.",
     "达到 Kingsgrove 铁路 站 之前 对手", "", ""},
    {20, "Reach Dundas Railway Station before opponent.", "Reach Dundas Railway Station before opponent.",
     "达到 Dundas 铁路 站 之前 对手", "", ""},
};

// Six lookups for each of the 20 rows, 120 comparisons in all. They are EXPECT checks, so one
// wrong text does not keep the remaining levels from being compared.
TEST(Briefings, EveryLevelInBothLanguagesOnTheButtonAndThePlayOncePath) {
  for (const auto& c : kCases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    EXPECT_EQ(levelButtonBriefing(c.level, false, 0), c.buttonPassenger);
    EXPECT_EQ(levelButtonBriefing(c.level, false, 1), c.buttonCargo);
    EXPECT_EQ(levelButtonBriefing(c.level, true, 0), c.buttonChinese);
    // Kind 1 is asked for in Chinese too, against the same field, to prove that the kind changes
    // nothing in that language.
    EXPECT_EQ(levelButtonBriefing(c.level, true, 1), c.buttonChinese);
    EXPECT_EQ(playOnceBriefing(c.level, false), c.onceEnglish);
    EXPECT_EQ(playOnceBriefing(c.level, true), c.onceChinese);
  }
}

// An unknown level must give an empty text rather than a neighbour's briefing or a read past the
// table.
TEST(Briefings, LevelsOutsideTheGridHaveNoText) {
  // 0 and 21 are the nearest misses on either side of 1 to 20; -1 and 100 lie further out.
  for (int level : {-1, 0, 21, 100}) {
    EXPECT_EQ(levelButtonBriefing(level, false, 0), "") << level;
    EXPECT_EQ(levelButtonBriefing(level, true, 0), "") << level;
    EXPECT_EQ(playOnceBriefing(level, false), "") << level;
  }
}

// Ties the station table to the level numbers, since callers find rows by level and take the build
// index from them.
TEST(Briefings, StationRowsCarryTheBuildIndexAndTheSceneNames) {
  ASSERT_EQ(levelStations().size(), 20u);
  // The build index is the level plus one, so level 13 has 14. MenuScript's LevelCounter holds the
  // same sum after an open level is pressed.
  for (const auto& row : levelStations()) EXPECT_EQ(row.buildIndex, row.level + 1) << row.level;
  // ASSERT, because the next line dereferences the pointer and a missing row would crash the test
  // program.
  ASSERT_NE(findLevelStations(13), nullptr);
  // Both sides are C strings, so STREQ compares their characters; EXPECT_EQ would compare
  // addresses.
  EXPECT_STREQ(findLevelStations(13)->from, "Wentworth Falls");
  // The first level past the table gives null, which callers have to check before using the row.
  EXPECT_EQ(findLevelStations(21), nullptr);
}

}  // namespace
}  // namespace rh::test
