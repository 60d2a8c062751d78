#pragma once
// Everything the game remembers between runs: every stored key, one typed
// entry each. Game code reads and writes the store only through these, so
// each name is written once, here:
//   if (Keys::SoundStatus.get() == "True") ...
//   Keys::HighScoreDB.set(Keys::HighScoreDB.get() + 300);
//   Keys::UnlockedLevel.set(b, 1);  // "UnlockedLevel" + b
// Ints read 0 when missing unless the entry says otherwise; flags are 0/1 and
// the two on/off settings are the strings "True"/"False". The game stores no
// floats. No key is ever deleted. docs/progress.md shows the table.
#include "progress/key.h"

namespace rh::Keys {

// ---- settings ----
inline constexpr StringKey SoundStatus{"Sound Status", "", "MenuScript: \"True\" when empty at menu start; SoundBtn_Click toggles",
                                       "every behaviour that plays a sound (GameMaster, MenuScript, TractorContainer, TwoDGameManager...)",
                                       "\"True\": sounds and music on; \"False\": off"};
inline constexpr StringKey Vibration{"Vibration", "", "MenuScript: \"True\" when empty at menu start; its button toggles",
                                     "MenuScript, TrainCollisionScript, TrainCollisionScript2", "\"True\": vibrate on collisions"};
inline constexpr IntKey LanguageSet{"LanguageSet", 0, "MenuScript: first-run language detection, normalised to 0/1 at each start",
                                    "MenuScript (level texts, language labels and objects)", "1: Chinese texts; 0: English"};
inline constexpr IntKey DefaultLanguage{"DefaultLanguage", 0, "MenuScript: 1 after the first-run language detection",
                                        "MenuScript", "0: the language has not been detected yet"};

// ---- coins and rewards ----
inline constexpr IntKey HighScoreDB{
    "HighScoreDB", 0,
    "GameMaster (payout: +2000 the first time, then +300), LevelCompleteTrigger (+100), CoinCollectionScript (+1), RaceManager, "
    "MenuScript (reward videos +200/+400), TractorContainer (purchase), MatchMaking (entry fee), TwoDGameManager",
    "the same, ShowNoOfCoins, MenuScript (coin labels, race-mode entry check)", "the player's coin balance"};
inline constexpr IntKey FirstReward{"FirstReward", 0, "GameMaster (payout)", "GameMaster (payout)",
                                    "1 once the first-completion bonus has been paid"};
inline constexpr IntKey cash{"cash", 0, "nobody", "Coins, ShowNoOfCoins", "no writer: always reads 0"};
inline constexpr IntKey AchivementUnlocked{
    "AchivementUnlocked", 0, "GameMaster (payout), MenuScript and LevelUnlock (unlocks) set 1; LevelEnvIns sets 0",
    "LevelEnvIns, 1 s after its start", "1: an achievement message is pending"};

// ---- career levels (level N is at build index N + 1) ----
inline constexpr IntKeyFamily UnlockedLevel{
    "UnlockedLevel", 0, "GameMaster (payout), MenuScript and LevelUnlock (unlocks; 16 only by LevelUnlock)",
    "MenuScript and LevelUnlock (level buttons, selection), MenuScript achievements (15, 30, 35)",
    "1: level n is unlocked; n = 2 to 15 (career), 17 to 20 (race levels of the list); 16 is read by nobody; "
    "30 and 35 are written by nobody (always 0)"};
inline constexpr IntKey CurrentUnlockLevel{"CurrentUnlockLevel", 0,
                                           "GameMaster at the final station: levelNum, 10 written as 0",
                                           "MenuScript (preselected level = value + 1)",
                                           "number of the last level whose final station was reached"};
inline constexpr IntKey Next{"Next", 0, "GameMaster: 0 at level start, the finished level on Next; MenuScript back button: 0",
                             "MenuScript at its start", "the level left through the next-level button"};
inline constexpr IntKey Mainmenu{"Mainmenu", 0, "GameMaster: 0 on Menu, 1 on Next; UserConsentManager: 0",
                                 "MenuScript at its start", "with Next above 0, the menu reopens the level flow"};
inline constexpr IntKey TrainDB{"TrainDB", 0, "GameMaster at level creation, MenuScript passenger and back buttons: always 0",
                                "GameMaster, CameraControllerScript, SmoothFollow, MenuScript level buttons",
                                "train kind: 0 passenger (nothing writes another value)"};

// ---- trains ----
inline constexpr IntKey TruckSelected{
    "TruckSelected", 0, "TractorContainer, VideoForTrialReward, GameMaster (Restart, Menu, Next restore the level's train)",
    "TrainMove, StopBusAtEnd, TractorContainer, StuntModeController, SmoothFollow_trainSelection_new, VideoForTrialReward",
    "index of the selected train (0 to 7)"};
inline constexpr IntKeyFamily TrainPurchased{"TrainPurchased", 0,
                                             "TractorContainer: n = 0 whenever it opens, n after a purchase or video unlock",
                                             "TractorContainer, VideoForTrialReward", "1: train n is owned (n = 0 to 7)"};
// "TruckSelected" checked: a value outside 0..7 reads as 0 with one error
// line naming the key and the value (once per run and value), so no train
// array is indexed past its end.
int storedTruckSelected();
inline constexpr IntKey SelectedTrain{"SelectedTrain", 0, "TractorContainer (with TruckSelected), RaceManager", "RaceManager",
                                      "train index used by the race mode"};

// ---- race mode ----
inline constexpr IntKey UnlockedRaceLevels{"UnlockedRaceLevels", 0, "UserConsentManager: 0; RaceManager: +1 on a win of the highest",
                                           "UnlockRaceLevels, RaceManager",
                                           "highest unlocked race level (0 = only the first)"};
inline constexpr IntKey CurrentRaceLevel{"CurrentRaceLevel", 0, "MatchMaking, RaceManager", "RaceManager",
                                         "race level being played"};
inline constexpr IntKey SelectedRaceLevel{"SelectedRaceLevel", 0, "MatchMaking", "LevelButton (glow), RaceManager",
                                          "race level chosen in the list"};
inline constexpr StringKey KVX_Player_Name{"KVX_Player_Name", "Guest", "ProfileManagement, RaceManager",
                                           "ProfileManagement, MatchMaking, RaceManager", "the player's display name"};
inline constexpr IntKey KVX_Player_Country{"KVX_Player_Country", 0, "ProfileManagement, MatchMaking, RaceManager",
                                           "ProfileManagement, MatchMaking, RaceManager, MenuScript profile box",
                                           "index of the player's flag"};
inline constexpr IntKey KVX_Player_Gender{"KVX_Player_Gender", 0, "ProfileManagement, MatchMaking, RaceManager",
                                          "ProfileManagement, MatchMaking, RaceManager", "the player's avatar gender index"};
inline constexpr IntKey KVX_Profile_Shown{"KVX_Profile_Shown", 0, "ProfileManagement, MatchMaking, RaceManager",
                                          "ProfileManagement, MatchMaking, RaceManager (true when exactly 1)",
                                          "1 once the profile screen has been completed"};
inline constexpr IntKey KVX_Opponent_Index{"KVX_Opponent_Index", 0, "MatchMaking, RaceManager", "MatchMaking, RaceManager",
                                           "index of the generated opponent"};
inline constexpr IntKey KVX_Opponent_Country{"KVX_Opponent_Country", 0, "MatchMaking, RaceManager",
                                             "MatchMaking, RaceManager", "index of the opponent's flag"};

// ---- stunt mode and 2D mode ----
inline constexpr IntKey StuntSelectedLevel{
    "StuntSelectedLevel", 0, "MenuScript (stunt level input), LevelCompleteTrigger (+1)",
    "StuntModeController, StuntModeLevelSelection, ShowCurrentLevel, ShowStuntLevelNo, LumenListener, LevelCompleteTrigger",
    "index of the stunt level being played, from 0 (0 to 9)"};
// The stunt completion check reads the level with default 1 where it raises the unlocks.
inline constexpr IntKey StuntSelectedLevelInCompletion = StuntSelectedLevel.readerDefault(1, "LevelCompleteTrigger");
inline constexpr IntKey StuntLevelsUnlocked{"StuntLevelsUnlocked", 0,
                                            "UserConsentManager: 0; LevelCompleteTrigger and StuntModeLevelSelection raise it",
                                            "StuntModeLevelSelection, LevelCompleteTrigger", "highest unlocked stunt level"};
inline constexpr IntKey UnlockedTrainManagerLevels{"UnlockedTrainManagerLevels", 0, "TwoDGameManager (completion panel)",
                                                   "2D level list (LevelButtonsControl locks)", "highest unlocked 2D level"};

// ---- first run, consent, tutorials, daily reward ----
inline constexpr IntKey TermsShown{"TermsShown", 0, "UserConsentManager, either answer", "UserConsentManager",
                                   "1: the consent question has been answered"};
inline constexpr IntKey userConsent{"userConsent", 0, "UserConsentManager: 1 yes, 0 no", "UserConsentManager, BannerAd",
                                    "the user's consent answer"};
inline constexpr IntKey tutorial{"tutorial", 0, "UserConsentManager: 0; MenuScript Play_Click: 1", "tutorial_part",
                                 "tutorial state shared by the first-run screens"};
inline constexpr IntKey UserTrain{"UserTrain", 0, "TutorialScript: 1 in FalseTutorial", "TutorialScript at start (only 10 matters)",
                                  "tutorial progress"};
inline constexpr StringKey LastDateTime{"LastDateTime", "", "DailyRewardNew: the local date and time", "DailyRewardNew (tested with has())",
                                        "date and time of the last daily-reward check; absent until the first"};
inline constexpr IntKey PassTrainDb{"PassTrainDb", 0, "CarBuggyTexChange: 1", "CarBuggyTexChange, right after",
                                    "picks the second passenger-car material"};

// ---- keys without effect (written or read, nothing depends on them) ----
inline constexpr IntKey Modenumber{"Modenumber", 0, "MenuScript: 2 for the 2D mode, 5 for the stunt mode", "nobody",
                                   "mode marker"};
inline constexpr IntKey lastSelectedLevel{"lastSelectedLevel", 0, "MenuScript (level selection)", "nobody",
                                          "last level chosen in the list"};
inline constexpr IntKeyFamily Completed{"Completed", 0, "GameMaster (payout), MenuScript and LevelUnlock (unlocks), n = 1 to 10",
                                        "nobody", "set to 1 with the unlock of level n + 1"};
inline constexpr IntKey CareerModeSelect{"CareerModeSelect", 0, "MenuScript: 1 career, 0 race",
                                         "FollowCameraStuntMode, SmoothFollow (ignore the value)", "mode marker"};
inline constexpr IntKey UnlockedLevels{"UnlockedLevels", 0, "DailyRewardNew: +1 per claim", "DailyRewardNew (to add 1)",
                                       "count of claimed daily rewards"};
inline constexpr IntKeyFamily CUnlockedLevel{"CUnlockedLevel", 0, "nobody",
                                             "MenuScript level rules for train kind 1 (never applies), MenuScript CheckStars",
                                             "unlock keys of the other train kind"};
inline constexpr IntKeyFamily CUnlocdLevel{"CUnlocdLevel", 0, "nobody", "MenuScript level selection (debug line)",
                                           "always 0"};

// Every entry, in the order of docs/progress.md. A new entry goes here too
// (tests/progress checks that this list and the declarations above agree).
inline constexpr const KeyInfo* kCatalogue[] = {
    &SoundStatus, &Vibration, &LanguageSet, &DefaultLanguage,
    &HighScoreDB, &FirstReward, &cash, &AchivementUnlocked,
    &UnlockedLevel, &CurrentUnlockLevel, &Next, &Mainmenu, &TrainDB,
    &TruckSelected, &TrainPurchased, &SelectedTrain,
    &UnlockedRaceLevels, &CurrentRaceLevel, &SelectedRaceLevel, &KVX_Player_Name, &KVX_Player_Country,
    &KVX_Player_Gender, &KVX_Profile_Shown, &KVX_Opponent_Index, &KVX_Opponent_Country,
    &StuntSelectedLevel, &StuntSelectedLevelInCompletion, &StuntLevelsUnlocked, &UnlockedTrainManagerLevels,
    &TermsShown, &userConsent, &tutorial, &UserTrain, &LastDateTime, &PassTrainDb,
    &Modenumber, &lastSelectedLevel, &Completed, &CareerModeSelect, &UnlockedLevels, &CUnlockedLevel, &CUnlocdLevel,
};

// The catalogue as a markdown table (docs/progress.md carries a copy).
std::string catalogueTable();

}  // namespace rh::Keys

namespace rh {

// The catalogue entry a stored name belongs to (a family member such as
// "UnlockedLevel7" finds its family), or nullptr.
const KeyInfo* findKey(std::string_view storedName);

// For behaviours whose scene data names a key: "" when `storedName` may be
// read as `readAs`, else why not (it is a catalogue key of another type).
std::string keyTypeClash(std::string_view storedName, SettingType readAs);
// The same as a load warning naming the object, type and field; true when it warned.
bool warnKeyTypeClash(const Component& owner, std::string_view field, std::string_view storedName,
                      SettingType readAs);

}  // namespace rh
