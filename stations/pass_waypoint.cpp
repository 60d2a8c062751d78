/*
 * Turns trigger events into steps of a passenger's route. Both handlers resolve the collider to
 * the tagged figure and keep its collider count in `inside_`; the first collider in raises the
 * figure's `counter`, which its onFrame reads.
 */
#include "stations/pass_waypoint.h"

#include "stations/character_enter.h"
#include "stations/character_exit.h"
#include "stations/passenger_walk_internal.h"

namespace rh {

template <class Figure>
void PassWaypoint<Figure>::onTriggerEnter(Collider& other) {
  if (GameObject* o = stations::taggedObject(other, Figure::kTag); o && inside_->enter(*o))
    if (auto* figure = o->getComponent<Figure>()) figure->counter += 1;
}

// Exits must be counted too. A figure with three colliders advances once on the way in, and can
// advance here again only after all three have left.
template <class Figure>
void PassWaypoint<Figure>::onTriggerExit(Collider& other) {
  if (GameObject* o = stations::taggedObject(other, Figure::kTag)) inside_->exit(*o);
}

template class PassWaypoint<CharacterEnter<1>>;
template class PassWaypoint<CharacterEnter<2>>;
template class PassWaypoint<CharacterEnter<3>>;
template class PassWaypoint<CharacterEnter<4>>;
template class PassWaypoint<CharacterExit<1>>;
template class PassWaypoint<CharacterExit<2>>;
template class PassWaypoint<CharacterExit<3>>;
template class PassWaypoint<CharacterExit<4>>;

}  // namespace rh
