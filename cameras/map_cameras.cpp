/*
 * Zooms and pans map cameras, by touch in CameraPinchZoom and by timed moves in CameraZoom.
 * CameraZoom blends from a stored start pose and size to its goal, and on arrival stores the pose
 * reached as the start of the next move.
 */
#include "cameras/map_cameras.h"

#include <algorithm>

#include "cameras/follow_step.h"
#include "platform/input/input.h"

namespace rh {

void CameraPinchZoom::onFrame() {
  const Input& in = engine().input();
  if (in.touchCount() == 2) {
    Camera* cam = MapCamera.get();
    if (!cam) return;
    const Touch& a = in.touch(0);
    const Touch& b = in.touch(1);
    // Position minus delta gives where each finger was before. Fingers 100 apart that close to 80
    // make d 20, which at an orthoZoomSpeed of 0.5 adds 10 to the size.
    const float before = glm::length((a.position - a.delta) - (b.position - b.delta));
    const float now = glm::length(a.position - b.position);
    const float d = before - now;  // fingers closing: positive, zooms out
    if (cam->orthographic)
      cam->orthographicSize = std::max(cam->orthographicSize + d * orthoZoomSpeed, kMinOrthoSize);
    else
      cam->fieldOfView = std::clamp(cam->fieldOfView + d * perspectiveZoomSpeed, 0.1f, 179.9f);
    // Ends here so that a pinch does not also pan.
    return;
  }
  if (in.touchCount() >= 1 && in.touch(0).phase == TouchPhase::Moved) {
    const Vec2 m = in.touch(0).delta;
    transform().translate(transform().transformDirection({-m.x * Movingspeed, -m.y * Movingspeed, 0}));
  }
}

void CameraZoom::onStart() {
  cache_camera = getComponent<Camera>();
  // initialvalue is kept for zooming out, while init_ortho is replaced after each finished move.
  if (Camera* cam = cache_camera.get()) initialvalue = init_ortho = cam->orthographicSize;
  initialPos = transform().position();
}

void CameraZoom::onFrame() {
  Camera* cam = cache_camera.get();
  if (!cam) return;
  const Vec3 goal = doZoomIn ? toPosition : initialPos;
  const float goalSize = doZoomIn ? value : initialvalue;
  const Vec3 pos = transform().position();
  const Vec3 gap = pos - goal;
  // The gap is compared squared, so a move counts as finished within 0.00001 units of the goal.
  if (glm::dot(gap, gap) < 1e-10f) {
    engine().log().debug("***********");
    lastPosition = {pos.x, pos.y, kMapZ};
    init_ortho = cam->orthographicSize;
    t = pos_t = 0;
    if (!doZoomIn) world().destroy(this);
    return;
  }
  transform().setPosition({lerpClamped(lastPosition.x, goal.x, pos_t), lerpClamped(lastPosition.y, goal.y, pos_t), kMapZ});
  cam->orthographicSize = init_ortho + (goalSize - init_ortho) * clamp01(t);
  t += deltaTime() * kRate;
  pos_t += deltaTime() * kRate;
  engine().log().debug("++++++++++");
}

}  // namespace rh
