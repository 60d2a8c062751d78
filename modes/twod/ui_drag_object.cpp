/*
 * Moves an object with the pointer in world space, then pulls it back inside its local limits once
 * a frame. onDrag ignores the limits and onFrame corrects the result, so the two meet only in the
 * transform.
 */
#include "modes/twod/ui_drag_object.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_system.h"

namespace rh {

void UIDragObject::onDrag(const PointerEvent& e) {
  const Collider2D* collider = gameObject().getComponent<Collider2D>();
  if (!collider || !collider->enabled()) return;
  const Camera* cam = Camera::main(world());
  const UiSystem* ui = engine().service<UiSystem>();
  if (!cam || !ui) return;
  // The pointer's ray met at the object's own depth, so the depth stays.
  const Ray ray = cam->screenPointToRay(e.position, ui->screenSize());
  const Vec3 here = transform().position();
  // A ray parallel to the object's depth plane never meets it, and the division below would blow
  // up.
  if (std::abs(ray.direction.z) < 1e-6f) return;
  const float along = (here.z - ray.origin.z) / ray.direction.z;
  Vec3 p = ray.origin + ray.direction * along;
  if (UseOffset) p += Vec3(offset.x, offset.y, 0);
  p.z = here.z;
  transform().setPosition(p);
}

void UIDragObject::onFrame() {
  if (!isClamped) return;
  Vec3 p = transform().localPosition();
  // std::clamp needs low <= high, so limits of 5 and 2 pin x to 5.
  if (clampType == ClampType::X || clampType == ClampType::XY) p.x = std::clamp(p.x, Min_X, std::max(Min_X, Max_X));
  if (clampType == ClampType::Y || clampType == ClampType::XY) p.y = std::clamp(p.y, Min_Y, std::max(Min_Y, Max_Y));
  p.z = 0;
  transform().setLocalPosition(p);
}

}  // namespace rh
