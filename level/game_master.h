#pragma once
// The level controller: one per driving level, reached through _instance.
// So far it holds what the driving behaviours work with: it registers itself,
// switches the junction of the last junction trigger from the cab's
// track-change slider while the collision behaviour holds the junction window
// open, and carries the junction tutorial's left and right buttons. The rest
// of the level controller (set-up, read-outs, doors, stops, failure and
// completion panels, pause and the level's way out) is still to come.
#include <vector>

#include "platform/behaviour.h"
#include "platform/path/spline_controller.h"
#include "platform/path/train_manager.h"  // completes SplineController's Ref<TrainManager>
#include "platform/ui/slider.h"

namespace rh {

class TrainCollisionScript;

class GameMaster final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "GameMaster";
  Ref<SplineController> TrainEngineController;  // the locomotive's controller
  Ref<TrainCollisionScript> TrainCollisionScriptScript;  // its flags drive the outcomes
  Ref<Slider> TrackChangeSlider;                 // 0 to 1: at most 0.2 left, at least 0.8 right
  std::vector<Ref<GameObject>> TrackChangeObject;  // one junction control per junction, route order
  static inline RunStatic<Ref<GameMaster>> _instance{Ref<GameMaster>()};

  // The junction tutorial's buttons: the slider to one side, then time runs again.
  void train_Left_Move();
  void train_Right_Move();
  void timeScale_1();

  void onCreate() override { _instance = Ref<GameMaster>(this); }
  void onStart() override;
  void onFrame() override { switchJunction(); }

  static void bind(auto& b) {
    b.field("TrainEngineController", &GameMaster::TrainEngineController)
        .field("TrainCollisionScriptScript", &GameMaster::TrainCollisionScriptScript)
        .field("TrackChangeSlider", &GameMaster::TrackChangeSlider)
        .field("TrackChangeObject", &GameMaster::TrackChangeObject);
    b.op("train_Left_Move", &GameMaster::train_Left_Move)
        .op("train_Right_Move", &GameMaster::train_Right_Move)
        .op("timeScale_1", &GameMaster::timeScale_1);
  }

 private:
  void switchJunction();
  void toggleCurrentJunction(int i);
};

}  // namespace rh
