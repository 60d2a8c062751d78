#pragma once
// What the desktop backend draws on scene objects: mesh renderers (a mesh
// and its materials) and sprite renderers, with the visibility test game code
// uses ("is this marker on screen").
#include <vector>

#include "platform/data/binding.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace rh {

class Camera;
class MaterialLibrary;
class MeshLibrary;
class TextureLibrary;

class MeshRenderer final : public Behaviour {
 public:
  MeshId mesh;
  std::vector<MaterialId> materials;  // one per sub-mesh; the first is "the" material
  bool castShadows = true;
  bool receiveShadows = true;

  // This renderer's own copy of material `index`, made from the shared one
  // on first use: changing it changes only this renderer.
  Material& material(size_t index = 0);
  // The shared material in slot `index` (the library's: changing it changes
  // every renderer without an instance); nullptr when none.
  Material* sharedMaterial(size_t index = 0) const;
  // Puts another shared material in slot `index`; an instance made for the old one is dropped.
  void setMaterial(size_t index, const MaterialId& id);
  // What is drawn in slot `index`: the instance if one was made, else the shared material.
  const Material* drawnMaterial(size_t index = 0) const;

  // The mesh bounds around the object's pose (empty when the mesh is unknown).
  Bounds worldBounds() const;
  // Enabled, on an active object, and its bounds meet the camera's view.
  bool isVisibleFrom(const Camera& camera) const;
  // Visible from any running camera.
  bool isVisible() const;

  static void bind(Binder<MeshRenderer>& b);

 private:
  MaterialSlots slots_;
};

class SpriteRenderer final : public Behaviour {
 public:
  SpriteId sprite;
  Color color;            // multiplies the sprite
  int sortingOrder = 0;   // higher draws on top
  bool flipX = false;
  bool flipY = false;

  // Sprite size from its texture (pixels / pixels per unit), on the xy plane around the object.
  Bounds worldBounds() const;
  bool isVisibleFrom(const Camera& camera) const;
  bool isVisible() const;

  static void bind(Binder<SpriteRenderer>& b);
};

}  // namespace rh
