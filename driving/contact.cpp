#include "driving/contact.h"

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace rh::driving {

GameObject& objectOf(Collider& c) { return c.gameObject(); }

GameObject& bodyObjectOf(Collider& c) {
  const Rigidbody* body = c.attachedRigidbody();
  return body ? body->gameObject() : c.gameObject();
}

}  // namespace rh::driving
