/*
 * Drives a train along a chain of four-point curves and handles its stop, release and boost
 * buttons. onCreate checks the scene wiring and sets broken_ if something is missing, which keeps
 * the train still. onStart arms a delayed start, after which onFrame launches GoByTheRoute once
 * per segment, gated by coroutineAllowed. On a curve train onFrame also steers the speeds of three
 * cars through the static fields of bogyBF, bogyBF2 and bogyBF3.
 */
#include "driving/bezier_follow.h"

#include <cmath>

#include "driving/bogy_bf.h"
#include "modes/twod/two_d_game_manager.h"
#include "modes/twod/two_d_train_collision_script.h"
#include "platform/ui/graphic.h"

namespace rh {

namespace bezier {

// Cubic Bezier: the four weights add up to 1, and at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. The
// curve starts at p[0] and ends at p[3]; p[1] and p[2] only pull it.
Vec2 point(const Segment& p, float t) {
  const float u = 1 - t;
  return u * u * u * p[0] + 3 * u * u * t * p[1] + 3 * u * t * t * p[2] + t * t * t * p[3];
}

float faceAndMove(Transform& t, Vec2 p) {
  // Taken before the move, since afterwards the local offset would be zero and give no direction.
  const Vec3 local = t.inverseTransformPoint(Vec3(p.x, p.y, 0));
  // A train standing at its point has only rounding left in the offset,
  // whose angle is noise: it keeps the way it faces.
  if (local.x * local.x + local.y * local.y < 1e-8f) {
    t.setPosition(Vec3(p.x, p.y, 0));
    return 0;
  }
  // Arguments are x then y, so the angle is measured from the train's own +y, its forward. A point
  // at local (1, 1) gives 45, and the rotation below is -45 about z because positive z turns run
  // the other way.
  const float turn = std::atan2(local.x, local.y) * 57.29578f;
  t.rotate(Vec3(0, 0, -turn));
  t.setPosition(Vec3(p.x, p.y, 0));
  return turn;
}

// Needs at least four children, none checked here: routeProblem and GoByTheRoute test the count
// first.
Segment read(const Transform& segment) {
  Segment s{};
  for (int i = 0; i < 4; ++i) {
    const Vec3 w = segment.child(i)->position();
    s[size_t(i)] = Vec2(w.x, w.y);
  }
  return s;
}

// Returns the first problem found, or an empty string when every segment can be read.
std::string routeProblem(const std::vector<Ref<Transform>>& routes) {
  if (routes.empty()) return "routes: no segment";
  for (size_t i = 0; i < routes.size(); ++i) {
    const Transform* seg = routes[i].get();
    if (!seg) return "routes[" + std::to_string(i) + "]: missing";
    if (seg->childCount() < 4)
      return "routes[" + std::to_string(i) + "] '" + seg->gameObject().path() + "': " +
             std::to_string(seg->childCount()) + " control points, needs four";
  }
  return "";
}

}  // namespace bezier

namespace {

TwoDGameManager* manager() { return TwoDGameManager::_instance->get(); }

void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->setActive(on);
}

void clickSound() {
  if (TwoDGameManager* m = manager()) m->clickSound();
}

// The car's speed from its distance to the locomotive: slower inside its
// spacing, faster outside it, so it settles at the spacing.
struct CarSpacing {
  double spacing;
  float closer, further;
};
// Indexed like TrainBogie. With the locomotive at speed 0.3, the first car runs at 0.28 when
// nearer than 0.9 and at 0.35 otherwise.
constexpr CarSpacing kSpacing[3] = {{0.9, -0.02f, 0.05f}, {1.77, -0.05f, 0.075f}, {2.55, -0.03f, 0.08f}};

}  // namespace

std::string BezierFollow::problem() const {
  if (std::string p = bezier::routeProblem(routes); !p.empty()) return p;
  if (!EngineCollider.get()) return "EngineCollider: missing";
  // A straight train has no cars to check, so the rest applies to curve trains only.
  if (!curveTrain) return "";
  if (TrainBogie.size() != 3) return "TrainBogie: " + std::to_string(TrainBogie.size()) + " cars, a curve train has three";
  for (size_t i = 0; i < 3; ++i)
    if (!TrainBogie[i].get()) return "TrainBogie[" + std::to_string(i) + "]: missing";
  if (!Bogie1Colllider.get()) return "Bogie1Colllider: missing";
  if (!Bogie2Colllider.get()) return "Bogie2Colllider: missing";
  if (!Bogie3Colllider.get()) return "Bogie3Colllider: missing";
  return "";
}

void BezierFollow::onCreate() {
  _instance = Ref<BezierFollow>(this);
  if (std::string p = problem(); !p.empty()) {
    *broken_ = true;
    engine().log().error("BezierFollow on '" + gameObject().path() + "': " + p + "; the train stands still");
    return;
  }
  // Past this point problem() has proved the four colliders present, which is why they are
  // dereferenced without a test.
  if (!curveTrain) return;
  if (auto* world = engine().service<Physics2DWorld>())
    for (BoxCollider2D* car : {Bogie1Colllider.get(), Bogie2Colllider.get(), Bogie3Colllider.get()})
      world->ignoreCollision2D(*EngineCollider.get(), *car);
}

void BezierFollow::onStart() {
  routeToGo = 0;
  tParam = 0;
  trainStartSpeed = speedModifier;
  BoostSpeedBtnSelected = true;
  markBoostButtons(speedButton1x.get());
  boostSpeed = 2;
  // A broken train never gets its start timer, so coroutineAllowed is not raised from here.
  if (!*broken_) invoke(&BezierFollow::TrainStartDelay, TrainStartAfterDelay);
}

void BezierFollow::TrainStartDelay() {
  coroutineAllowed = true;
  if (curveTrain) invoke(&BezierFollow::StartBogy, kStartBogyDelay);
}

void BezierFollow::StartBogy() {
  bogyBF::coroutineAllowed = true;
  bogyBF2::coroutineAllowed = true;
  bogyBF3::coroutineAllowed = true;
}

void BezierFollow::onFrame() {
  if (*broken_) return;
  // The routine lowers the flag when it starts and raises it when its segment is done, so two runs
  // do not move the train at once.
  if (coroutineAllowed) startRoutine(GoByTheRoute(routeToGo));
  // Skipped while braked: a car outside its spacing would otherwise get 0 plus its further value
  // and creep on.
  if (curveTrain && !PressedBreakButton) keepCarSpacing();
}

void BezierFollow::keepCarSpacing() {
  const Vec3 me = transform().position();
  LevelStatic<float>* speeds[3] = {&bogyBF::speedModifier, &bogyBF2::speedModifier, &bogyBF3::speedModifier};
  for (size_t i = 0; i < 3 && i < TrainBogie.size(); ++i) {
    const GameObject* car = TrainBogie[i].get();
    if (!car) continue;
    const Vec3 at = car->transform().position();
    const double dx = double(at.x) - double(me.x), dy = double(at.y) - double(me.y);
    const CarSpacing& s = kSpacing[i];
    *speeds[i] = speedModifier + (std::sqrt(dx * dx + dy * dy) < s.spacing ? s.closer : s.further);
  }
}

Routine BezierFollow::GoByTheRoute(int routeNumber) {
  coroutineAllowed = false;
  // The cast turns a negative number into a huge index, so one comparison covers both ends.
  const Transform* seg = size_t(routeNumber) < routes.size() ? routes[size_t(routeNumber)].get() : nullptr;
  if (!seg || seg->childCount() < 4) {
    // a segment destroyed under a running train: stand still rather than jump
    *broken_ = true;
    engine().log().error("BezierFollow on '" + gameObject().path() + "': routes[" + std::to_string(routeNumber) +
                         "] is gone; the train stands still");
    co_return;
  }
  // The points are copied once, so the segment object is not touched again across the waits below.
  const bezier::Segment p = bezier::read(*seg);
  while (tParam < 1) {
    // Speed is in curve parameter per second, not distance: 0.25 takes four seconds for a segment
    // of any length. It is read afresh each frame, so at 0 the loop waits in place and carries on
    // when the speed returns.
    tParam += speedModifier * deltaTime();
    TrainPosition = bezier::point(p, tParam);
    angle = bezier::faceAndMove(transform(), TrainPosition);
    co_await wait::endOfFrame();
  }
  ++routeToGo;
  tParam = 0;
  // With three segments routeToGo reaches 3 here, which is past the last index 2, and the route
  // starts over.
  if (routeToGo > int(routes.size()) - 1) {
    show(TrainPrentObject, false);
    routeToGo = 0;
    ReachedNumOfTrains = ReachedNumOfTrains.get() + 1;
    if (TwoDGameManager* m = manager()) m->LevelComplete();
  }
  // Raised last, once routeToGo and tParam are set for the next run.
  coroutineAllowed = true;
}

void BezierFollow::breakDown() {
  speedModifier = 0;
  if (!curveTrain) return;
  bogyBF::speedModifier = 0;
  bogyBF2::speedModifier = 0;
  bogyBF3::speedModifier = 0;
  // Stops keepCarSpacing from overwriting the zero speeds just set.
  PressedBreakButton = true;
  show(redBtn, true);
}

// Only swaps the buttons and arms TrainStopTrigger; the speed is left alone here.
void BezierFollow::GreenButtonClick() {
  clickSound();
  show(redBtn, true);
  show(greenBtn, false);
  show(TrainStopTrigger, true);
}

void BezierFollow::releaseButtons(float speed) {
  speedModifier = speed;
  show(greenBtn, true);
  show(redBtn, false);
  show(TrainStopTrigger, false);
}

void BezierFollow::breakUpCurveTrain(float speed) {
  clickSound();
  // Tested before the flag is cleared below, or the canvas would never be hidden.
  if (TwoDTrainCollisionScript::crossStation && GamePlayCanves.get())
    invoke(&BezierFollow::removeCanvesNextTrain, kRemoveCanvesDelay);
  TwoDTrainCollisionScript::crossStation = false;
  // Lets keepCarSpacing work again, which gives the cars their speeds back from the new
  // speedModifier.
  PressedBreakButton = false;
  releaseButtons(speed);
}

void BezierFollow::breakUpStraitTrain(float speed) {
  clickSound();
  if (TwoDTrainCollisionScript::crossStation) invoke(&BezierFollow::removeCanvesNextTrain, kRemoveCanvesDelay);
  TwoDTrainCollisionScript::crossStation = false;
  releaseButtons(speed);
}

void BezierFollow::removeCanvesNextTrain() { show(GamePlayCanves, false); }

void BezierFollow::markBoostButtons(Button* selected) {
  for (Button* b : {speedButton1x.get(), speedButton2x.get(), speedButton3x.get()}) {
    // Missing buttons are skipped, so a null selection marks all present buttons as unselected.
    if (!b) continue;
    if (Image* img = b->gameObject().getComponent<Image>())
      img->sprite = b == selected ? boostSpeedButtonSelectedSprite : boostSpeedButtonUnSelectedSprite;
  }
}

void BezierFollow::boostSpeedButton(float speed) {
  // Stored even without a manager, and takes effect only when BoostButtonPress applies it to the
  // clock.
  boostSpeed = speed;
  const TwoDGameManager* m = manager();
  if (!m) return;
  const std::pair<float, Button*> choices[] = {
      {m->speed1x, speedButton1x.get()}, {m->speed2x, speedButton2x.get()}, {m->speed3x, speedButton3x.get()}};
  for (const auto& [factor, button] : choices) {
    // An exact comparison: a speed equal to none of the three factors leaves the button marks as
    // they were.
    if (speed != factor) continue;
    BoostSpeedBtnSelected = true;
    markBoostButtons(button);
  }
}

void BezierFollow::BoostButtonPress() { engine().clock().setTimeScale(boostSpeed); }

void BezierFollow::BoostButtonUnPress() { engine().clock().setTimeScale(1); }

void BezierFollow::TutorialContinueFunction() {
  // Done before the manager test, so the game runs again even when there is no tutorial UI to
  // hide.
  engine().clock().setTimeScale(1);
  TwoDGameManager* m = manager();
  if (!m) return;
  show(m->boostBtn, true);
  show(m->TutorailImageTrainStopStart, false);
  show(m->TutorailImageBoost, false);
  show(m->tutorialSpeedCollider, false);
}

}  // namespace rh
