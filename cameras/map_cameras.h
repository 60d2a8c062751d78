#pragma once
// Cameras of the maps: CameraPinchZoom (one finger pans, two fingers pinch
// the orthographic size or the field of view) and CameraZoom (a one-shot
// 1.25 s move of an orthographic camera to a pose and size and back, after
// which it removes itself). Map cameras keep z at -10.
#include "platform/behaviour.h"
#include "platform/render/camera.h"

namespace rh {

class CameraPinchZoom final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "CameraPinchZoom";
  static constexpr float kMinOrthoSize = 0.1f;
  float perspectiveZoomSpeed = 0.5f;
  float orthoZoomSpeed = 0.5f;
  Ref<Camera> MapCamera;  // its own camera, found at start
  float Movingspeed = 0.5f;

  void onStart() override { MapCamera = getComponent<Camera>(); }
  void onFrame() override;

  static void bind(auto& b) {
    b.field("perspectiveZoomSpeed", &CameraPinchZoom::perspectiveZoomSpeed, checkFinite)
        .field("orthoZoomSpeed", &CameraPinchZoom::orthoZoomSpeed, checkFinite)
        .field("MapCamera", &CameraPinchZoom::MapCamera)
        .field("Movingspeed", &CameraPinchZoom::Movingspeed, checkFinite);
  }
};

class CameraZoom final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "CameraZoom";
  static constexpr float kRate = 0.04f * 20;  // progress per second: a move takes 1.25 s
  static constexpr float kMapZ = -10;
  Vec3 toPosition{0, 0, kMapZ};  // zoomed-in position
  float value = 5;               // zoomed-in orthographic size
  Vec3 initialPos{0, 0, kMapZ};
  float initialvalue = 5;
  bool doZoomIn = false;
  float t = 0;      // size progress, 0 to 1
  float pos_t = 0;  // position progress, 0 to 1
  Ref<Camera> cache_camera;
  float init_ortho = 5;                // size at the start of the current move
  Vec3 lastPosition{0, 0, kMapZ};      // position at the start of the current move

  void ZoomIn() {
    t = 0;
    doZoomIn = true;
  }
  void ZoomOut() {
    t = 0;
    doZoomIn = false;
  }
  void onStart() override;
  void onFrame() override;

  static void bind(auto& b) {
    b.field("toPosition", &CameraZoom::toPosition, checkFiniteVector)
        .field("value", &CameraZoom::value, checkFinite)
        .field("initialPos", &CameraZoom::initialPos, checkFiniteVector)
        .field("initialvalue", &CameraZoom::initialvalue, checkFinite)
        .field("doZoomIn", &CameraZoom::doZoomIn)
        .field("t", &CameraZoom::t, checkFinite)
        .field("pos_t", &CameraZoom::pos_t, checkFinite)
        .field("cache_camera", &CameraZoom::cache_camera)
        .field("init_ortho", &CameraZoom::init_ortho, checkFinite)
        .field("lastPosition", &CameraZoom::lastPosition, checkFiniteVector);
    b.op("ZoomIn", &CameraZoom::ZoomIn).op("ZoomOut", &CameraZoom::ZoomOut);
  }
};

}  // namespace rh
