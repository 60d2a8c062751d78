#pragma once
// The stations of every level and the briefing texts built from them: the
// text a level button shows and the longer one of the play-once path. One
// table feeds the menu and the career content tools.
#include <span>
#include <string>

namespace rh {

// How a level button words its briefing.
enum class BriefingForm { Short, Long, Rival };

// One level's stations. Names are kept as the player sees them, typos
// included ("Adeliade", "Hotsworhty").
struct LevelStations {
  int level = 0;        // 1..20
  int buildIndex = 0;   // level + 1
  const char* from = "";
  const char* to = "";
  const char* also = "";
  const char* goal = "";         // the rival levels' target station; "" for career levels
  const char* chineseFrom = "";  // `from` as the Chinese text writes it
  BriefingForm form = BriefingForm::Short;
};

// Rows for levels 1 to 20, in level order.
std::span<const LevelStations> levelStations();
// The row of `level`, or nullptr outside 1..20.
const LevelStations* findLevelStations(int level);

// The briefing a level button shows (levels 1..20; "" otherwise). `trainKind`
// is the stored train kind (0 passenger, 1 cargo): only level 7's English text
// depends on it.
std::string levelButtonBriefing(int level, bool chinese, int trainKind);
// The long briefing of the play-once path (levels 2..15; "" otherwise).
std::string playOnceBriefing(int level, bool chinese);

}  // namespace rh
