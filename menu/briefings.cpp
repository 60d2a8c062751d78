/*
 * Builds the briefing texts from one constant table of stations. A caller gives a level number,
 * the lookup turns it into a row, and the row's form and the chosen language pick the sentence
 * builder. The builders assume a row that suits them: the career ones read the from, to and also
 * names, the rival one reads only the goal. The public functions therefore check the range and the
 * form before calling them.
 */
#include "menu/briefings.h"

#include <array>

namespace rh {

namespace {

using enum BriefingForm;

// level, build index, from, to, also, goal, Chinese from, button form
constexpr std::array<LevelStations, 20> kStations{{
    {1, 2, "Camellia", "Rydalmere", "Dundas", "", "Camellia", Short},
    {2, 3, "Adeliade", "Alice Springs", "Darwin", "", "Adeliade", Short},
    {3, 4, "Carramar", "Villawood", "Leightonfield", "", "Carramar", Short},
    {4, 5, "Hotsworhty", "East Hills", "Panania", "", "Hotsworhty", Short},
    {5, 6, "West Ryde", "Denistone", "Eastwood", "", "West Ryde", Short},
    {6, 7, "Narwee", "Beverly Hills", "Kingsgrove", "", "Narwee", Short},
    {7, 8, "Werrington", "St Marys", "Mount Druitt", "", "Werrington", Short},
    {8, 9, "Seven Hills", "Toongabbie", "Pendle Hill", "", "Seven Hills", Short},
    {9, 10, "Flemington", "Homebush", "Strathfield", "", "Flemington", Long},
    {10, 11, "Asquith", "Mount Colah", "Mount Kuring-gai", "", "Asquith", Long},
    {11, 12, "Guildford", "Merrylands", "Harris Park", "", "Guildford", Long},
    {12, 13, "Doonside", "Rooty Hill", "Mount Druitt", "", "Doonside", Long},
    {13, 14, "Wentworth Falls", "Leura", "Katoomba", "", "Wentworth", Long},
    {14, 15, "Kulgera", "Alice Springs", "Barrow Creek", "", "Kulgera", Long},
    {15, 16, "Pennant Hills", "Thornleigh", "Normanhurst", "", "Pennant Hills", Long},
    {16, 17, "", "", "", "Darwin", "", Rival},
    {17, 18, "", "", "", "Leightonfield", "", Rival},
    {18, 19, "", "", "", "Panania", "", Rival},
    {19, 20, "", "", "", "Kingsgrove", "", Rival},
    {20, 21, "", "", "", "Dundas", "", Rival},
}};

std::string englishShort(const LevelStations& s) {
  return std::string("Drive Train from ") + s.from + " Railway Station to " + s.to + " Railway Station.";
}

std::string englishLong(const LevelStations& s) {
  return std::string("Drive Train from ") + s.from + " Railway Station to " + s.to + " and " + s.also +
         " Railway Station.";
}

// The Chinese text has one form for every career level, To and Also included.
std::string chineseCareer(const LevelStations& s) {
  // The start comes from chineseFrom, which can differ from the English name: level 13 reads
  // "Wentworth" here and "Wentworth Falls" in English.
  return std::string("驾驶 培养 从 ") + s.chineseFrom + " 铁路 站 至 " + s.to + " 和 " + s.also + " 铁路 站.";
}

std::string rival(const LevelStations& s, bool chinese) {
  if (chinese) return std::string("达到 ") + s.goal + " 铁路 站 之前 对手";
  return std::string("Reach ") + s.goal + " Railway Station before opponent.";
}

}  // namespace

// The span points into the constant table, which lives for the whole run, so callers may keep it
// without copying the rows.
std::span<const LevelStations> levelStations() { return kStations; }

const LevelStations* findLevelStations(int level) {
  if (level < 1 || level > static_cast<int>(kStations.size())) return nullptr;
  // Rows are found by position, not by their level field: level 1 is element 0 and level 20 is
  // element 19. A row added or moved out of order would give levels the wrong stations.
  return &kStations[static_cast<size_t>(level - 1)];
}

std::string levelButtonBriefing(int level, bool chinese, int trainKind) {
  const LevelStations* s = findLevelStations(level);
  if (!s) return "";
  // The rival form is tested before the language, because rival rows leave the career names empty
  // and would give a sentence without stations in either language.
  if (s->form == Rival) return rival(*s, chinese);
  if (chinese) return chineseCareer(*s);
  // The passenger text of level 7 lacks the space before "Railway"; players
  // have seen it that way, so it stays.
  if (level == 7 && trainKind == 0) return "Drive Train from Werrington Railway Station to St MarysRailway Station.";
  // Level 7 with any other train kind also ends here and gets the regular spacing from the short
  // form.
  return s->form == Long ? englishLong(*s) : englishShort(*s);
}

std::string playOnceBriefing(int level, bool chinese) {
  // The range lies inside the table's 1 to 20, so the lookup below cannot return null, and it
  // keeps out the rival rows from 16 on.
  if (level < 2 || level > 15) return "";
  const LevelStations& s = *findLevelStations(level);
  // The row's form is not consulted here. Level 2's button names only Alice Springs as the
  // destination, while this text says "to Alice Springs and Darwin Railway Station."
  return chinese ? chineseCareer(s) : englishLong(s);
}

}  // namespace rh
