#pragma once
// What the driving behaviours read of a collider in their trigger and
// collision hooks, so their sources need only forward declarations of the
// physics types.
#include <string_view>

namespace rh {

class Collider;
class GameObject;
struct Collision;

namespace driving {

// The collider's own object.
GameObject& objectOf(Collider& c);
// The object of the body the collider moves with, or its own object.
GameObject& bodyObjectOf(Collider& c);
// The collider's object or the object of its body carries `tag` (a train's
// collider lies below the object tagged "Player").
bool tagged(Collider& c, std::string_view tag);
bool tagged(const Collision& c, std::string_view tag);

}  // namespace driving
}  // namespace rh
