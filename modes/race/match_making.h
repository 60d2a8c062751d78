#pragma once
// The matchmaking panel of the menu's race grid: a race button calls
// FindMatch(level); the panel shows the player, shuffles random opponents for
// one to three seconds, stores the one it settles on, takes the 500-coin
// entry fee with a count-down, then loads "RaceScene". A balance below the
// fee is refused before anything happens.
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace rh::KVX {

class MatchMaking final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "MatchMaking";
  static constexpr int kFee = 500;
  static constexpr int kFeeStep = 25;          // coins a count-down step
  static constexpr float kOverlayTime = 1;     // s the selecting overlay shows
  static constexpr float kShuffleStep = 0.1f;  // s between shuffle and count-down steps
  static constexpr float kCoinLife = 0.51f;    // s a copied coin icon lives
  static constexpr float kTravelDelay = 1;     // s from the last count-down step to the load

  static inline RunStatic<Ref<MatchMaking>> Instance{Ref<MatchMaking>()};
  Ref<GameObject> LoadingScreen;
  Ref<GameObject> SelectingOverlay;
  Ref<Image> PlayerFlag;
  Ref<Image> OpponentFlag;
  Ref<Text> PlayerName;
  Ref<Text> OpponentName;
  Ref<Text> Coins;  // the balance during the count-down
  ClipId btn_click;
  float shuffleTime = 0;  // "time": shuffle seconds left
  int c = 0;              // shown opponent's country
  int n = 0;              // shown opponent's name index
  ClipId sound;           // each shuffle step
  int coins = kFee;       // fee left to count down
  int rem = 0;            // balance after the fee
  std::vector<Ref<RectTransform>> _coins;  // icons copied at each count-down step
  ClipId Coin_Sound;
  static inline RunStatic<int> current_Race_lvl_index{0};  // chosen race level counted from 1, for analytics

  void FindMatch(int CurrentRaceLevel);
  void RandomEnemySelection();
  void DeductCoins();
  void TravelToRace();

  void onCreate() override;

  static void bind(auto& b) {
    b.field("LoadingScreen", &MatchMaking::LoadingScreen)
        .field("SelectingOverlay", &MatchMaking::SelectingOverlay)
        .field("PlayerFlag", &MatchMaking::PlayerFlag)
        .field("OpponentFlag", &MatchMaking::OpponentFlag)
        .field("PlayerName", &MatchMaking::PlayerName)
        .field("OpponentName", &MatchMaking::OpponentName)
        .field("Coins", &MatchMaking::Coins)
        .field("btn_click", &MatchMaking::btn_click)
        .field("time", &MatchMaking::shuffleTime)
        .field("c", &MatchMaking::c)
        .field("n", &MatchMaking::n)
        .field("sound", &MatchMaking::sound)
        .field("coins", &MatchMaking::coins)
        .field("rem", &MatchMaking::rem)
        .field("_coins", &MatchMaking::_coins)
        .field("Coin_Sound", &MatchMaking::Coin_Sound);
    b.op("FindMatch", &MatchMaking::FindMatch)
        .op("RandomEnemySelection", &MatchMaking::RandomEnemySelection)
        .op("DeductCoins", &MatchMaking::DeductCoins)
        .op("TravelToRace", &MatchMaking::TravelToRace);
  }

 private:
  void play(const ClipId& clip);
  PerInstance<bool> duplicate_;
};

}  // namespace rh::KVX
