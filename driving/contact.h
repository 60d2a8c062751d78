#pragma once
// What the driving behaviours read of a collider in their trigger hooks. Kept
// in its own file so their sources need not include the physics collider
// header next to the behaviour header (both declare checkPositive).
namespace rh {

class Collider;
class GameObject;

namespace driving {

// The collider's own object.
GameObject& objectOf(Collider& c);
// The object of the body the collider moves with, or its own object.
GameObject& bodyObjectOf(Collider& c);

}  // namespace driving
}  // namespace rh
