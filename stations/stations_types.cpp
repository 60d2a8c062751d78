// The behaviours of this folder, one line each.
#include "platform/anim/animator.h"
#include "platform/data/binding.h"
#include "platform/render/particle_system.h"
#include "stations/character_enter.h"
#include "stations/character_exit.h"
#include "stations/stop_triggers.h"

namespace rh {

// Registers the passenger figures, their way points and the two stop triggers with the caller's
// registry. The way points share one template, yet each figure class makes a separate type with
// its own type name, so a new passenger kind needs a line for the figure and another for its way
// point.
void registerStationsTypes(Registry& r) {
  registerType<Character1Enter>(r);
  registerType<Character2Enter>(r);
  registerType<Character3Enter>(r);
  registerType<Character4Enter>(r);
  registerType<PassEnter1Waypoint>(r);
  registerType<PassEnter2Waypoint>(r);
  registerType<PassEnter3Waypoint>(r);
  registerType<PassEnter4Waypoint>(r);
  registerType<Character1Exit>(r);
  registerType<Character2Exit>(r);
  registerType<Character3Exit>(r);
  registerType<Character4Exit>(r);
  registerType<PassExit1Waypoint>(r);
  registerType<PassExit2Waypoint>(r);
  registerType<PassExit3Waypoint>(r);
  registerType<PassExit4Waypoint>(r);
  registerType<StopBusAtEnd>(r);
  registerType<StopUIActivate>(r);
}

}  // namespace rh
