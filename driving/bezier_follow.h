#pragma once
// The locomotive of a top-down 2D train: walks its chain of cubic Bezier
// segments on a curve parameter that grows with time, turns to face its way,
// and for a curve train keeps its three cars (bogyBF, bogyBF2, bogyBF3) at
// their spacing by nudging each car class's speed. Its operations are the
// train's stop and go buttons, the boost buttons and the tutorial continue.
#include <array>
#include <string>
#include <vector>

#include "level/level_static.h"
#include "platform/behaviour.h"
#include "platform/physics/physics2d.h"
#include "platform/ui/selectable.h"

namespace rh {

// Shared by the locomotive and the cars.
namespace bezier {
using Segment = std::array<Vec2, 4>;
// u³·P0 + 3u²t·P1 + 3ut²·P2 + t³·P3 with u = 1 − t.
Vec2 point(const Segment& p, float t);
// Turns `t` about z so its up axis points at `p`, then moves it there (z 0);
// returns the turn angle in degrees.
float faceAndMove(Transform& t, Vec2 p);
// The world x-y of the first four children of `segment`.
Segment read(const Transform& segment);
// "" when every entry exists and has four children, else what is wrong
// with which object.
std::string routeProblem(const std::vector<Ref<Transform>>& routes);
}  // namespace bezier

class BezierFollow final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "BezierFollow";
  static constexpr float kStartBogyDelay = 0.5f;
  static constexpr float kRemoveCanvesDelay = 0.5f;

  std::vector<Ref<Transform>> routes;       // the segments, in driving order
  std::vector<Ref<GameObject>> TrainBogie;  // a curve train's three cars, from the locomotive back
  int routeToGo = 0;
  float tParam = 0;
  Vec2 TrainPosition{0, 0};
  float speedModifier = 0.1f;  // tParam per second; 0 stands
  bool coroutineAllowed = false;
  float angle = -90;  // last turn, degrees
  bool curveTrain = false;
  bool PressedBreakButton = false;
  Ref<GameObject> greenBtn, redBtn;
  Ref<GameObject> TrainStopTrigger;  // shown while the train is told to stop
  static inline RunStatic<bool> ButtonApply{false};
  float TrainStartAfterDelay = 0;    // s
  Ref<GameObject> TrainPrentObject;  // hidden at the end of the route
  Ref<BoxCollider2D> EngineCollider, Bogie1Colllider, Bogie2Colllider, Bogie3Colllider;
  float trainStartSpeed = 0;
  static inline LevelStatic<int> ReachedNumOfTrains{0};
  Ref<GameObject> GamePlayCanves;
  static inline RunStatic<Ref<BezierFollow>> _instance{Ref<BezierFollow>()};
  Ref<Button> speedButton1x, speedButton2x, speedButton3x;
  SpriteId boostSpeedButtonSelectedSprite, boostSpeedButtonUnSelectedSprite;
  Ref<GameObject> BoostCanves;
  bool BoostSpeedBtnSelected = false;
  float boostSpeed = 2;  // time scale while the boost button is held

  void onCreate() override;
  void onStart() override;
  void onFrame() override;

  void TrainStartDelay();
  void StartBogy();
  void breakDown();
  void GreenButtonClick();
  void breakUpCurveTrain(float speed);
  void breakUpStraitTrain(float speed);
  void removeCanvesNextTrain();
  void boostSpeedButton(float speed);
  void BoostButtonPress();
  void BoostButtonUnPress();
  void TutorialContinueFunction();

  // False (after an error line) when a route segment or a collider is missing:
  // such a train never moves.
  bool usable() const { return !*broken_; }

  static void bind(auto& b) {
    using T = BezierFollow;
    b.field("routes", &T::routes)
        .field("TrainBogie", &T::TrainBogie)
        .field("routeToGo", &T::routeToGo)
        .field("tParam", &T::tParam)
        .field("TrainPosition", &T::TrainPosition)
        .field("speedModifier", &T::speedModifier, checkNonNegative)
        .field("coroutineAllowed", &T::coroutineAllowed)
        .field("angle", &T::angle)
        .field("curveTrain", &T::curveTrain)
        .field("PressedBreakButton", &T::PressedBreakButton)
        .field("greenBtn", &T::greenBtn)
        .field("redBtn", &T::redBtn)
        .field("TrainStopTrigger", &T::TrainStopTrigger)
        .field("TrainStartAfterDelay", &T::TrainStartAfterDelay, checkNonNegative)
        .field("TrainPrentObject", &T::TrainPrentObject)
        .field("EngineCollider", &T::EngineCollider)
        .field("Bogie1Colllider", &T::Bogie1Colllider)
        .field("Bogie2Colllider", &T::Bogie2Colllider)
        .field("Bogie3Colllider", &T::Bogie3Colllider)
        .field("trainStartSpeed", &T::trainStartSpeed)
        .field("GamePlayCanves", &T::GamePlayCanves)
        .field("speedButton1x", &T::speedButton1x)
        .field("speedButton2x", &T::speedButton2x)
        .field("speedButton3x", &T::speedButton3x)
        .field("boostSpeedButtonSelectedSprite", &T::boostSpeedButtonSelectedSprite)
        .field("boostSpeedButtonUnSelectedSprite", &T::boostSpeedButtonUnSelectedSprite)
        .field("BoostCanves", &T::BoostCanves)
        .field("BoostSpeedBtnSelected", &T::BoostSpeedBtnSelected)
        .field("boostSpeed", &T::boostSpeed);
    b.op("TrainStartDelay", &T::TrainStartDelay)
        .op("StartBogy", &T::StartBogy)
        .op("breakDown", &T::breakDown)
        .op("GreenButtonClick", &T::GreenButtonClick)
        .op("breakUpCurveTrain", &T::breakUpCurveTrain)
        .op("breakUpStraitTrain", &T::breakUpStraitTrain)
        .op("removeCanvesNextTrain", &T::removeCanvesNextTrain)
        .op("boostSpeedButton", &T::boostSpeedButton)
        .op("BoostButtonPress", &T::BoostButtonPress)
        .op("BoostButtonUnPress", &T::BoostButtonUnPress)
        .op("TutorialContinueFunction", &T::TutorialContinueFunction);
  }

 private:
  Routine GoByTheRoute(int routeNumber);
  void keepCarSpacing();
  void releaseButtons(float speed);
  void markBoostButtons(Button* selected);
  std::string problem() const;
  PerInstance<bool> broken_;  // copies check their own references again
};

}  // namespace rh
