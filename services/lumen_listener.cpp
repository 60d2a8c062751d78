/*
 * Turns one catalogue index into an operation name, an event text and the reports sent for it.
 * Screen events come first in the index range, followed by one block of level rows per mode; split
 * decodes this for the other functions. Level texts are put together at send time from the current
 * level number, so the moment of the call decides which level is reported. Some level events also
 * send a progression to the second SDK.
 */
#include "services/lumen_listener.h"

#include "menu/menu_statics.h"
#include "modes/race/race_statics.h"
#include "platform/sdk/sdk_services.h"
#include "progress/keys.h"
#include "services/lumen_analytics.h"

namespace rh::lumen_catalogue {

namespace {

// The screen, panel and button events: operation (kScreenOps) -> event text.
constexpr const char* kScreenEventTexts[kScreenEvents] = {
    "UserConsent_Panel_Opened",          "UserConsent_Panel_Closed",          "UserConsent_Panel_Yes_BtnClick",
    "UserConsent_Panel_No_BtnClick",     "MainMenu_MoreApps_BtnClick",        "MainMenu_RateUs_BtnClick",
    "MainMenu_PrivacyPlcy_BtnClick",     "MainMenu_Screen_Opened",            "MainMenu_Screen_Closed",
    "MainMenu_Exit_Panel_Opened",        "MainMenu_Exit_Panel_Closed",        "MainMenu_Exit_Pnl_Yes_BtnClk",
    "MainMenu_Exit_Pnl_No_BtnClk",       "TruckSelection_Screen_Opened",      "TruckSelection_Screen_Closed",
    "ModeSelection_Screen_Opened",       "ModeSelection_Screen_Closed",       "Mode1LevelSelection_Screen_Opened",
    "Mode1LevelSelection_Screen_Closed", "Mode2LevelSelection_Screen_Opened", "Mode2LevelSelection_Screen_Closed",
    "Mode3LevelSelection_Screen_Opened", "Mode3LevelSelection_Screen_Closed", "TrainSelection_Screen_Opened",
    "TrainSelection_Screen_Closed"};

// The level events: per row (kLevelOps) the suffix and the prefix of each mode (1, 2, 3, 5).
struct LevelRow {
  // The level number goes between prefix and suffix. Spellings differ from row to row and are sent
  // as they stand, so a change here renames the event in the analytics data.
  const char* suffix;
  const char* prefix[4];
};
constexpr LevelRow kLevelRowTexts[kLevelRows] = {
    {"_Started", {"Mode1_Level_", "Mode2_Level_", "Mode3_Level_", "Mode5_Level_"}},
    {"_closed", {"Mode_Level_:", "Mode2_Level_:", "Mode3_Level_:", "Mode5_Level_:"}},
    {"_Paused", {"Mode1_Level_", "Mode2_Level_", "Mode3_Level_", "Mode5_Level_"}},
    {"_Paused_Closed", {"Mode1Level_", "Mode2Level_", "Mode3Level_", "Mode5Level_"}},
    {"_Complete", {"Mode1Level_", "Mode2Level_", "Mode3Level_", "Mode5_Level_"}},
    {"_Complete_Panel_Close", {"Mode1Level_", "Mode2Level_", "Mode3Level_", "Mode5Level_"}},
    {"_Failed", {"Mode1Level_", "Mode2Level_", "Mode3Level_", "Mode5_Level_"}},
    {"_Fail_Panel_Close", {"Mode1Level_", "Mode2Level_", "Mode3Level_", "Mode5Level_"}},
};
// Positions in kLevelRowTexts; they have to move along if its rows are reordered.
constexpr int kRowSceneOpened = 0;
constexpr int kRowCompleteOpened = 4;
constexpr int kRowCompleteClosed = 5;
constexpr int kRowFailedOpened = 6;

// The level operations that also report a progression to the second SDK.
enum class When { Before, After };
struct Progression {
  int mode;
  int row;
  // Whether the progression goes out before or after the Lumen event of the same operation.
  When when;
  ProgressionStatus status;
  const char* group;
};
// Pairs of mode and row not listed send no progression: mode 1 has none, and mode 3 reports only
// its start.
constexpr Progression kProgressions[] = {
    {2, kRowSceneOpened, When::Before, ProgressionStatus::Start, "Mode2Level"},
    {2, kRowCompleteOpened, When::After, ProgressionStatus::Complete, "Mode2Level"},
    {3, kRowSceneOpened, When::After, ProgressionStatus::Start, "Mode3Level"},
    {5, kRowSceneOpened, When::After, ProgressionStatus::Start, "Mode5Level"},
    {5, kRowCompleteOpened, When::After, ProgressionStatus::Complete, "Mode5Level"},
    {5, kRowFailedOpened, When::After, ProgressionStatus::Fail, "Level"},
};

// The level number a mode's events carry. Finishing a stunt level has already
// advanced the stored level, so its two complete events use it as it is.
int levelValue(int mode, int row) {
  switch (mode) {
    case 1: return MenuStatics::newLevelNo;
    case 2: return MatchMakingStatics::current_Race_lvl_index;
    // Sent as stored, while the mode 3 value below is raised by one, so a selected level of 0 is
    // reported as 1.
    case 3: return MenuStatics::TrainManagerSelectedLevel + 1;
    case 5: {
      // Example: with 4 stored, the start event reports 5. Finishing moves the stored value to 5,
      // and the complete event reports 5 as well.
      const int stored = Keys::StuntSelectedLevel.get();
      return row == kRowCompleteOpened || row == kRowCompleteClosed ? stored : stored + 1;
    }
  }
  return 0;
}

struct Split {
  bool level = false;
  int mode = 0;
  int row = 0;
};
// Past the screen events, the quotient picks the mode and the remainder the row. With the eight
// rows above, k = 12 gives kModes[1] and row 4, "_Complete". The index has to lie inside the
// catalogue, as the results are used as array positions.
Split split(int index) {
  if (index < kScreenEvents) return {};
  const int k = index - kScreenEvents;
  return {true, kModes[k / kLevelRows], k % kLevelRows};
}
// There is no mode 4, so mode 5 takes the fourth prefix column; modes 1 to 3 map to 0 to 2.
int modeSlot(int mode) { return mode == 5 ? 3 : mode - 1; }

const Progression* progressionOf(const Split& s) {
  if (!s.level) return nullptr;
  for (const Progression& p : kProgressions)
    if (p.mode == s.mode && p.row == s.row) return &p;
  return nullptr;
}

void sendProgression(const Progression& p, int level) { sdk::progressionEvent(p.status, p.group, level); }

}  // namespace

std::string operationName(int index) {
  const Split s = split(index);
  if (!s.level) return kScreenOps[index];
  std::string name = kLevelOps[s.row];
  // Overwrites the fifth character with the mode's digit, which works only while modes have a
  // single digit and every kLevelOps name keeps that place for it.
  name[4] = char('0' + s.mode);
  return name;
}

// Example: mode 2, row 4 and level 7 give "Mode2Level_7_Complete".
std::string eventText(int index) {
  const Split s = split(index);
  if (!s.level) return kScreenEventTexts[index];
  const LevelRow& row = kLevelRowTexts[s.row];
  return std::string(row.prefix[modeSlot(s.mode)]) + std::to_string(levelValue(s.mode, s.row)) + row.suffix;
}

// The level is read once, so both progression calls would carry the same number. Progressions do
// not depend on LumenAnalytics: they go out even while InitSuccessful is false and the event
// itself is dropped.
void send(int index) {
  const Split s = split(index);
  const Progression* p = progressionOf(s);
  const int level = s.level ? levelValue(s.mode, s.row) : 0;
  if (p && p->when == When::Before) sendProgression(*p, level);
  if (LumenAnalytics* a = LumenAnalytics::Instance.get().get(); a && a->InitSuccessful) a->LogEvent(eventText(index));
  if (p && p->when == When::After) sendProgression(*p, level);
}

}  // namespace rh::lumen_catalogue
