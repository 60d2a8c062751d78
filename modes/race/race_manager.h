#pragma once
// The race scene's manager: sets the race up from what the matchmaking
// stored (level, train, both profiles), counts down, releases the rival,
// holds the player's left/right junction choice, ends the race on the first
// finish or crash trigger, pays a winner 1,000 coins and goes back to the
// menu with the race level list open.
#include <string>
#include <vector>

#include "cameras/smooth_follow.h"
#include "modes/race/track_pair.h"
#include "platform/behaviour.h"
#include "platform/path/train_manager.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "progress/key.h"

namespace rh {


class RaceManager final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "RaceManager";
  static constexpr int kPayout = 1000;      // coins to a winner
  static constexpr int kPayoutStep = 50;    // coins a step, every 0.1 s
  static constexpr float kStepDelay = 0.1f;
  static constexpr float kCoinLife = 0.51f;  // s a copied coin icon lives

  Ref<SmoothFollow> PlayerTrainCam;
  Ref<SmoothFollow> AITrainCam;
  static inline RunStatic<Ref<RaceManager>> _instance{Ref<RaceManager>()};
  int Left_Right = 0;  // 1 left, -1 right, 0 none
  std::vector<Ref<TrainManager>> Player_Trains;  // by the stored train index
  std::vector<Ref<TrainManager>> AI_Trains;
  Ref<Text> Coins;
  std::vector<TrackPair> Levels;  // by the race level
  Ref<TrainManager> P_T;
  Ref<TrainManager> AI_T;
  Ref<GameObject> UI;
  Ref<Button> StartRaceOverLay;
  Ref<GameObject> LoadingScreen;
  Ref<GameObject> PauseScreen;
  Ref<Transform> MiniMap;  // its second child holds the result label
  Ref<Text> OpponentName;
  std::vector<SpriteId> FlagSprites;  // by country, for the UI
  Ref<GameObject> GameEndPanel;
  static inline RunStatic<bool> FromRaceMode{false};  // back from a race: the menu opens the race level grid
  Ref<Image> img_PlayerFlag;
  Ref<Text> txt_PlayerName;
  Ref<Image> img_OpponentFlag;
  Ref<Text> txt_OpponentName;
  bool winner = false;
  Ref<Image> PlayerFlag;
  Ref<Text> PlayerName;
  std::vector<Ref<GameObject>> winnerOverlay;  // 0 shown on a win, 1 on a loss
  Ref<Transform> CountdownPanel;  // its first child holds the countdown text
  Ref<Button> NextButton;
  int counter = 3;  // countdown value
  std::vector<TextureId> Countries;  // by country, for the trains' flags
  int coins = 0;  // paid out so far
  int temp = 0;   // balance at the end of the race
  Ref<GameObject> _coin;  // coin icon copied at each payout step
  ClipId Coin_Sound;
  Ref<Image> OpponentFlag;  // the rival's flag on the HUD, beside OpponentName

  // Set by the first EndRace of a race: later calls change nothing.
  bool raceEnded = false;

  void SetTurn(int dir) { Left_Right = dir; }
  void StartCountdown();
  void StartRace();
  void EndRace(bool win);
  void AddCoins();
  void TravelToMainMenu();
  // The HUD's pause button and the pause screen's resume button.
  void Pause_Click();
  void Resume_Click();

  void onCreate() override;
  void onStart() override;
  void onDestroy() override;

  static void bind(auto& b) {
    b.field("PlayerTrainCam", &RaceManager::PlayerTrainCam)
        .field("AITrainCam", &RaceManager::AITrainCam)
        .field("Left_Right", &RaceManager::Left_Right)
        .field("Player_Trains", &RaceManager::Player_Trains)
        .field("AI_Trains", &RaceManager::AI_Trains)
        .field("Coins", &RaceManager::Coins)
        .field("Levels", &RaceManager::Levels)
        .field("P_T", &RaceManager::P_T)
        .field("AI_T", &RaceManager::AI_T)
        .field("UI", &RaceManager::UI)
        .field("StartRaceOverLay", &RaceManager::StartRaceOverLay)
        .field("LoadingScreen", &RaceManager::LoadingScreen)
        .field("PauseScreen", &RaceManager::PauseScreen)
        .field("MiniMap", &RaceManager::MiniMap)
        .field("OpponentName", &RaceManager::OpponentName)
        .field("FlagSprites", &RaceManager::FlagSprites)
        .field("GameEndPanel", &RaceManager::GameEndPanel)
        .field("img_PlayerFlag", &RaceManager::img_PlayerFlag)
        .field("txt_PlayerName", &RaceManager::txt_PlayerName)
        .field("img_OpponentFlag", &RaceManager::img_OpponentFlag)
        .field("txt_OpponentName", &RaceManager::txt_OpponentName)
        .field("winner", &RaceManager::winner)
        .field("PlayerFlag", &RaceManager::PlayerFlag)
        .field("PlayerName", &RaceManager::PlayerName)
        .field("winnerOverlay", &RaceManager::winnerOverlay)
        .field("CountdownPanel", &RaceManager::CountdownPanel)
        .field("NextButton", &RaceManager::NextButton)
        .field("counter", &RaceManager::counter)
        .field("Countries", &RaceManager::Countries)
        .field("coins", &RaceManager::coins)
        .field("temp", &RaceManager::temp)
        .field("_coin", &RaceManager::_coin)
        .field("Coin_Sound", &RaceManager::Coin_Sound)
        .field("OpponentFlag", &RaceManager::OpponentFlag);
    b.op("SetTurn", &RaceManager::SetTurn)
        .op("StartCountdown", &RaceManager::StartCountdown)
        .op("StartRace", &RaceManager::StartRace)
        .op("EndRace", &RaceManager::EndRace)
        .op("AddCoins", &RaceManager::AddCoins)
        .op("TravelToMainMenu", &RaceManager::TravelToMainMenu)
        .op("Pause_Click", &RaceManager::Pause_Click)
        .op("Resume_Click", &RaceManager::Resume_Click);
  }

 private:
  void SetupRace();
  // The stored index of `key`, or 0 with an error line when it is outside a table of `size`.
  static int checkedIndex(const IntKey& key, size_t size);
  static void putFlag(TrainManager& train, const TextureId& texture);

  // What SetupRace read and checked, so the end of the race uses the same.
  int level_ = 0;
  int playerCountry_ = 0;
  int opponentCountry_ = 0;
  std::string opponentName_;
};

}  // namespace rh
