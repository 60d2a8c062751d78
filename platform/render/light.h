#pragma once
// Lights and projectors: data the desktop backend draws with. A projector
// casts its material (a texture such as "_ShadowTex") onto what lies in its
// view, like water caustics; its material behaves like a renderer's (own
// instance on first change).
#include <vector>

#include "platform/data/binding.h"
#include "platform/render/material.h"

namespace rh {

enum class LightType { Directional, Point, Spot };

template <>
struct EnumTraits<LightType> {
  static constexpr std::pair<const char*, LightType> names[] = {
      {"Directional", LightType::Directional}, {"Point", LightType::Point}, {"Spot", LightType::Spot}};
};

class Light final : public Behaviour {
 public:
  LightType type = LightType::Directional;  // directional and spot lights shine along the object's forward
  Color color;
  float intensity = 1;
  float range = 10;      // m, point and spot
  float spotAngle = 30;  // degrees, the full cone of a spot light
  TextureId cookie;      // a texture that masks the light ("" = none)
  bool castShadows = false;

  static void bind(Binder<Light>& b);
};

class Projector final : public Behaviour {
 public:
  MaterialId materialId;        // the shared material projected
  float fieldOfView = 60;       // degrees
  float aspectRatio = 1;
  bool orthographic = false;
  float orthographicSize = 2;   // half height, world units
  float nearClipPlane = 0.1f;   // m
  float farClipPlane = 100;     // m

  // This projector's own copy of its material, made on first use.
  Material& material();
  // What is projected: the instance if one was made, else the shared material.
  const Material* drawnMaterial() const;

  static void bind(Binder<Projector>& b);

 private:
  MaterialSlots slots_;
};

}  // namespace rh
