#include "level/game_master.h"

#include <string>
#include <utility>

#include "driving/train_collision_script.h"
#include "platform/path/junction_control.h"

namespace rh {

void GameMaster::onStart() {
  for (const auto& [present, field] : {std::pair{bool(TrainCollisionScriptScript), "TrainCollisionScriptScript"},
                                       std::pair{bool(TrackChangeSlider), "TrackChangeSlider"}})
    if (!present) engine().log().error(path() + ": GameMaster." + field + ": missing reference");
}

void GameMaster::switchJunction() {
  TrainCollisionScript* train = TrainCollisionScriptScript.get();
  const Slider* slider = TrackChangeSlider.get();
  if (!train || !slider) return;
  const float v = slider->value();
  if (v >= 0 && v <= 0.4f) {
    if (v <= 0.2f && train->TrackChangeLefttBool) {
      toggleCurrentJunction(train->i);
      train->TrackChangeLefttBool = false;
    }
  } else if (v >= 0.8f && v <= 1 && train->TrackChangeRightBool) {
    toggleCurrentJunction(train->i);
    train->TrackChangeRightBool = false;
  }
}

void GameMaster::toggleCurrentJunction(int i) {
  const size_t index = size_t(i - 1);
  JunctionControl* junction = nullptr;
  if (i >= 1 && index < TrackChangeObject.size())
    if (const GameObject* o = TrackChangeObject[index].get()) junction = o->getComponent<JunctionControl>();
  if (!junction) {
    engine().log().error(path() + ": GameMaster.TrackChangeObject: no junction control for junction trigger " +
                         std::to_string(i) + " (" + std::to_string(TrackChangeObject.size()) + " junctions)");
    return;
  }
  junction->Toggle();
}

void GameMaster::train_Left_Move() {
  if (Slider* s = TrackChangeSlider.get()) s->setValue(0.1f);
  timeScale_1();
}

void GameMaster::train_Right_Move() {
  if (Slider* s = TrackChangeSlider.get()) s->setValue(0.9f);
  timeScale_1();
}

void GameMaster::timeScale_1() {
  if (TrainCollisionScript* train = TrainCollisionScriptScript.get()) {
    for (const Ref<Image>* hint : {&train->point_image_left, &train->point_image_right})
      if (Image* im = hint->get()) im->gameObject().setActive(false);
  }
  engine().clock().setTimeScale(1);
}

}  // namespace rh
