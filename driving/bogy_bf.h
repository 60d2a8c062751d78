#pragma once
// The three cars of a 2D curve train: each walks the locomotive's chain of
// segments on its own curve parameter, at its class's shared speed (set by the
// locomotive's spacing control), looping until the level ends. One template,
// one alias per car position; the statics are per class, so a level holds at
// most one curve train.
#include <string>
#include <vector>

#include "driving/bezier_follow.h"

namespace rh {

template <int Car>
class BogyFollower final : public Behaviour {
  static_assert(Car >= 1 && Car <= 3);

 public:
  static constexpr const char* kNames[] = {"bogyBF", "bogyBF2", "bogyBF3"};
  static constexpr const char* kTypeName = kNames[Car - 1];

  std::vector<Ref<Transform>> routes;
  int routeToGo = 0;
  float tParam = 0;
  Vec2 TrainPosition{0, 0};
  static inline LevelStatic<float> speedModifier{0.1f};  // tParam per second, every car of this class
  static inline LevelStatic<bool> coroutineAllowed{false};
  Ref<BoxCollider2D> EngineCollider, Bogie1Colllider, Bogie2Colllider, Bogie3Colllider;
  float angle = -90;

  void onCreate() override;
  void onStart() override;
  void onFrame() override;

  bool usable() const { return !*broken_; }

  static void bind(auto& b) {
    using T = BogyFollower;
    b.field("routes", &T::routes)
        .field("routeToGo", &T::routeToGo)
        .field("tParam", &T::tParam)
        .field("TrainPosition", &T::TrainPosition)
        .field("EngineCollider", &T::EngineCollider)
        .field("Bogie1Colllider", &T::Bogie1Colllider)
        .field("Bogie2Colllider", &T::Bogie2Colllider)
        .field("Bogie3Colllider", &T::Bogie3Colllider)
        .field("angle", &T::angle);
  }

 private:
  Routine GoByTheRoute(int routeNumber);
  std::string problem() const;
  PerInstance<bool> broken_;  // copies check their own references again
};

using bogyBF = BogyFollower<1>;
using bogyBF2 = BogyFollower<2>;
using bogyBF3 = BogyFollower<3>;

extern template class BogyFollower<1>;
extern template class BogyFollower<2>;
extern template class BogyFollower<3>;

}  // namespace rh
