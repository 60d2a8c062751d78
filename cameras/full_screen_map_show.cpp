/*
 * Opens and closes a map by switching scene objects, fog and the clock together. showMap drives
 * the map objects and UIPanelsCanvas in opposite senses, and pickMap does the same for the two
 * maps; empty references are passed over.
 */
#include "cameras/full_screen_map_show.h"

#include "level/level_numbers.h"
#include "platform/render/render_settings.h"

namespace rh {

namespace {
void show(const Ref<GameObject>& o, bool shown) {
  if (GameObject* g = o.get()) g->setActive(shown);
}
}  // namespace

void FullScreenMapShow::showMap(bool shown) {
  for (const Ref<GameObject>* o : {&MapCamera, &UIMapCanvas, &DestinationPoint, &PlayerArrow, &Path}) show(*o, shown);
  show(UIPanelsCanvas, !shown);
}

void FullScreenMapShow::setFog(bool on) {
  if (RenderSettings* s = RenderSettings::active(world())) s->fog = on;
}

void FullScreenMapShow::MapShowBtn() {
  showMap(true);
  setFog(false);
  engine().clock().setTimeScale(0);
}

void FullScreenMapShow::MapHideBtn() {
  showMap(false);
  // The fog scenes are named by number like the other level checks: on the
  // level number (build index - 1).
  const int level = levels::current();
  if (level == 20 || level == 24 || level == 26) setFog(true);
  engine().clock().setTimeScale(1);
}

void FullScreenMapShow::pickMap(bool original) {
  // Each map appears with the button that leads to the other one: pickMap(true) shows OrignalMap
  // and RouteMapButton.
  show(OrignalMap, original);
  show(RouteMapButton, original);
  show(RouteMap, !original);
  show(OrignalMapButton, !original);
}

}  // namespace rh
