/*
 * Moves one car of a curve train along its Bezier segments. onCreate checks the references and
 * stops this car colliding with the other three; onFrame then starts one GoByTheRoute run per
 * segment. The shared coroutineAllowed flag is the gate between runs: a run clears it on entry and
 * sets it again once its segment is done. A failed check sets broken_, after which onFrame starts
 * nothing more.
 */
#include "driving/bogy_bf.h"

namespace rh {

template <int Car>
std::string BogyFollower<Car>::problem() const {
  if (std::string p = bezier::routeProblem(routes); !p.empty()) return p;
  if (!EngineCollider.get()) return "EngineCollider: missing";
  if (!Bogie1Colllider.get()) return "Bogie1Colllider: missing";
  if (!Bogie2Colllider.get()) return "Bogie2Colllider: missing";
  if (!Bogie3Colllider.get()) return "Bogie3Colllider: missing";
  return "";
}

template <int Car>
void BogyFollower<Car>::onCreate() {
  if (std::string p = problem(); !p.empty()) {
    *broken_ = true;
    engine().log().error(std::string(kTypeName) + " on '" + gameObject().path() + "': " + p + "; the car stands still");
    return;
  }
  // Indexed by position with the locomotive at 0, so all[Car] is this car's own collider: car 2 is
  // paired with 0, 1 and 3. The dereferences below rely on problem() having ruled out null.
  BoxCollider2D* all[4] = {EngineCollider.get(), Bogie1Colllider.get(), Bogie2Colllider.get(), Bogie3Colllider.get()};
  if (auto* world = engine().service<Physics2DWorld>())
    for (int i = 0; i < 4; ++i)
      if (i != Car) world->ignoreCollision2D(*all[Car], *all[i]);
}

template <int Car>
void BogyFollower<Car>::onStart() {
  routeToGo = 0;
  tParam = 0;
}

template <int Car>
void BogyFollower<Car>::onFrame() {
  if (!*broken_ && coroutineAllowed.get()) startRoutine(GoByTheRoute(routeToGo));
}

template <int Car>
Routine BogyFollower<Car>::GoByTheRoute(int routeNumber) {
  coroutineAllowed = false;
  const Transform* seg = size_t(routeNumber) < routes.size() ? routes[size_t(routeNumber)].get() : nullptr;
  // Checked again for each segment because a transform can disappear after onCreate, and read
  // needs four children. A negative index also ends here, since the cast to size_t makes it huge.
  if (!seg || seg->childCount() < 4) {
    *broken_ = true;
    engine().log().error(std::string(kTypeName) + " on '" + gameObject().path() + "': routes[" +
                         std::to_string(routeNumber) + "] is gone; the car stands still");
    co_return;
  }
  const bezier::Segment p = bezier::read(*seg);
  // At speed 0.1 a segment takes about 10 s; at speed 0 the loop keeps waiting in place. tParam
  // grows before the point is computed, so the last step may pass 1 slightly, as in 0.999 + 0.1 ·
  // 0.02 = 1.001.
  while (tParam < 1) {
    tParam += speedModifier.get() * deltaTime();
    TrainPosition = bezier::point(p, tParam);
    angle = bezier::faceAndMove(this->transform(), TrainPosition);
    co_await wait::endOfFrame();
  }
  ++routeToGo;
  tParam = 0;
  // cars loop over the route until the level ends
  if (routeToGo > int(routes.size()) - 1) routeToGo = 0;
  coroutineAllowed = true;
}

// The template bodies are in this source, so these lines provide the code that the header's extern
// template declarations refer to.
template class BogyFollower<1>;
template class BogyFollower<2>;
template class BogyFollower<3>;

}  // namespace rh
