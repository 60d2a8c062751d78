/*
 * Finds the game objects behind a collider or collision; both tag tests accept the tag on the
 * collider's object or on the object of its rigidbody.
 */
#include "driving/contact.h"

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace rh::driving {

GameObject& objectOf(Collider& c) { return c.gameObject(); }

GameObject& bodyObjectOf(Collider& c) {
  const Rigidbody* body = c.attachedRigidbody();
  return body ? body->gameObject() : c.gameObject();
}

bool tagged(Collider& c, std::string_view tag) {
  return c.gameObject().compareTag(tag) || bodyObjectOf(c).compareTag(tag);
}

// Either pointer may be null, so each is tested first; a collision with neither matches no tag.
bool tagged(const Collision& c, std::string_view tag) {
  if (c.gameObject && c.gameObject->compareTag(tag)) return true;
  return c.rigidbody && c.rigidbody->gameObject().compareTag(tag);
}

}  // namespace rh::driving
