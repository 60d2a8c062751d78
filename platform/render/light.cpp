/*
 * Names the data fields of lights and projectors for binding, and resolves a projector's material
 * through slot 0 of its MaterialSlots, with the engine's MaterialLibrary as the source of shared
 * materials.
 */
#include "platform/render/light.h"

#include "platform/core/engine.h"

namespace rh {

void Light::bind(Binder<Light>& b) {
  b.field("type", &Light::type).field("color", &Light::color).field("intensity", &Light::intensity);
  b.field("range", &Light::range).field("spotAngle", &Light::spotAngle).field("cookie", &Light::cookie);
  b.field("castShadows", &Light::castShadows);
}

Material& Projector::material() { return slots_.instance(0, materialId, engine().service<MaterialLibrary>()); }

// Makes no instance, so asking what to draw leaves the projector on the shared material until
// material() is called.
const Material* Projector::drawnMaterial() const {
  return slots_.draw(0, materialId, engine().service<MaterialLibrary>());
}

void Projector::bind(Binder<Projector>& b) {
  b.field("material", &Projector::materialId).field("fieldOfView", &Projector::fieldOfView);
  b.field("aspectRatio", &Projector::aspectRatio).field("orthographic", &Projector::orthographic);
  b.field("orthographicSize", &Projector::orthographicSize).field("nearClipPlane", &Projector::nearClipPlane);
  b.field("farClipPlane", &Projector::farClipPlane);
}

}  // namespace rh
