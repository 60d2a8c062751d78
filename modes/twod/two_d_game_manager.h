#pragma once
// The 2D train-manager scene's controller: shows the chosen level behind the
// start panel, runs the music, the pause and navigation buttons, and the win
// (300 coins at once, the complete panel 3.5 s later with the unlock and the
// level advanced). Trains reach it through _instance.
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/behaviour.h"

namespace rh {

class TwoDGameManager final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "TwoDGameManager";
  static constexpr int kCoinsPerWin = 300;
  static constexpr int kLastLevel = 9;

  std::vector<Ref<GameObject>> Levels;                    // one per level, by TrainManagerSelectedLevel
  std::vector<int> NumberOfTrainsToPassAccordingToLevels;  // trains that must finish, per level
  Ref<GameObject> pauseButton;
  Ref<GameObject> MissionCompletePanel, MissionFailPanel, ModeCompletePanel, MissionPausePanel;
  Ref<GameObject> TutorailImageTrainStopStart, TutorailImageBoost;
  Ref<GameObject> GameStartPanel;
  Ref<AudioSource> audioSource;     // gameplay music
  Ref<AudioSource> collisionSound;  // plays the button clicks
  ClipId GamePlaySound1, GamePlaySound2, ClickSound;
  Ref<GameObject> ExplosionParticals;  // template copied at a crash
  Ref<GameObject> FireWorkParticals;   // shown on a win
  Ref<GameObject> tutorialCollider, tutorialSpeedCollider, boostBtn;
  int numberOfCoins = 0;
  float speed1x = 1, speed2x = 2, speed3x = 3;
  int counter = 3;
  static inline RunStatic<Ref<TwoDGameManager>> _instance{Ref<TwoDGameManager>()};

  void onCreate() override { _instance = Ref<TwoDGameManager>(this); }
  void onEnable() override;
  void onStart() override;

  void StartButton();
  void GamePauseBtn();
  void ResumeButton();
  void RestartButton();
  void NextButton();
  void HomeButton();
  void clickSound();
  void LevelComplete();
  void showCompletePanel();

  // The level being played: TrainManagerSelectedLevel, or 0 with an error
  // line when it indexes no entry of Levels.
  int levelIndex() const;
  bool levelWon() const { return *won_; }
  static bool soundOn();

  static void bind(auto& b) {
    using T = TwoDGameManager;
    b.field("Levels", &T::Levels)
        .field("NumberOfTrainsToPassAccordingToLevels", &T::NumberOfTrainsToPassAccordingToLevels)
        .field("pauseButton", &T::pauseButton)
        .field("MissionCompletePanel", &T::MissionCompletePanel)
        .field("MissionFailPanel", &T::MissionFailPanel)
        .field("ModeCompletePanel", &T::ModeCompletePanel)
        .field("MissionPausePanel", &T::MissionPausePanel)
        .field("TutorailImageTrainStopStart", &T::TutorailImageTrainStopStart)
        .field("TutorailImageBoost", &T::TutorailImageBoost)
        .field("GameStartPanel", &T::GameStartPanel)
        .field("audioSource", &T::audioSource)
        .field("collisionSound", &T::collisionSound)
        .field("GamePlaySound1", &T::GamePlaySound1)
        .field("GamePlaySound2", &T::GamePlaySound2)
        .field("ClickSound", &T::ClickSound)
        .field("ExplosionParticals", &T::ExplosionParticals)
        .field("FireWorkParticals", &T::FireWorkParticals)
        .field("tutorialCollider", &T::tutorialCollider)
        .field("tutorialSpeedCollider", &T::tutorialSpeedCollider)
        .field("boostBtn", &T::boostBtn)
        .field("numberOfCoins", &T::numberOfCoins)
        .field("speed1x", &T::speed1x, checkPositive)
        .field("speed2x", &T::speed2x, checkPositive)
        .field("speed3x", &T::speed3x, checkPositive)
        .field("counter", &T::counter);
    b.op("StartButton", &T::StartButton)
        .op("GamePauseBtn", &T::GamePauseBtn)
        .op("ResumeButton", &T::ResumeButton)
        .op("RestartButton", &T::RestartButton)
        .op("NextButton", &T::NextButton)
        .op("HomeButton", &T::HomeButton)
        .op("clickSound", &T::clickSound)
        .op("LevelComplete", &T::LevelComplete)
        .op("showCompletePanel", &T::showCompletePanel);
  }

 private:
  void hideRectBanner();
  void requestInterstitialAndRect();
  void showLevelOnly(int level);
  // Set once the required trains are through: later contacts no longer fail
  // the level (a crash in the 3.5 s before the panel would freeze time after
  // the coins were paid and lose the unlock).
  PerInstance<bool> won_;
};

}  // namespace rh
