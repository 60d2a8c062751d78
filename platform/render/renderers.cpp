/*
 * Resolves the materials, bounds and visibility of mesh and sprite renderers by looking up their
 * asset ids in the engine's libraries at each call. Visibility goes from the id to local bounds,
 * through the object's transform to world bounds, and then to a test against a camera's frustum.
 * The state kept between calls, besides the public fields, is the per-slot material instances in
 * slots_.
 */
#include "platform/render/renderers.h"

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_library.h"
#include "platform/render/texture.h"

namespace rh {

namespace {

const MeshData* meshFor(const Component& c, const MeshId& id) {
  if (id.empty()) return nullptr;
  // When the library service is installed its answer is final, even nullptr; the built-in meshes
  // are asked directly only without one.
  if (MeshLibrary* lib = c.engine().service<MeshLibrary>()) return lib->get(id.id);
  return builtinMesh(id.id);
}

bool visibleFromAny(const Component& c, const Bounds& b) {
  if (!c.isRunning() || b.empty) return false;
  for (Camera* cam : Camera::allByDepth(c.world()))
    if (cam->frustum().intersects(b)) return true;
  return false;
}

}  // namespace

// ---- MeshRenderer ----

Material& MeshRenderer::material(size_t index) {
  // Grows the list so that the slot exists; slots added on the way hold empty ids.
  if (materials.size() <= index) materials.resize(index + 1);
  return slots_.instance(index, materials[index], engine().service<MaterialLibrary>());
}

Material* MeshRenderer::sharedMaterial(size_t index) const {
  MaterialLibrary* lib = engine().service<MaterialLibrary>();
  if (!lib || index >= materials.size() || materials[index].empty()) return nullptr;
  return lib->get(materials[index].id);
}

void MeshRenderer::setMaterial(size_t index, const MaterialId& id) {
  if (materials.size() <= index) materials.resize(index + 1);
  materials[index] = id;
  // Without this, an instance made from the former material would still be drawn in place of the
  // new one.
  slots_.drop(index);
}

const Material* MeshRenderer::drawnMaterial(size_t index) const {
  // Unlike material(), drawing neither grows the list nor writes to it.
  if (index >= materials.size()) return nullptr;
  return slots_.draw(index, materials[index], engine().service<MaterialLibrary>());
}

Bounds MeshRenderer::worldBounds() const {
  const MeshData* m = meshFor(*this, mesh);
  return m ? m->bounds.transformed(transform().localToWorld()) : Bounds{};
}

bool MeshRenderer::isVisibleFrom(const Camera& camera) const {
  return isRunning() && camera.frustum().intersects(worldBounds());
}

bool MeshRenderer::isVisible() const { return visibleFromAny(*this, worldBounds()); }

void MeshRenderer::bind(Binder<MeshRenderer>& b) {
  b.field("mesh", &MeshRenderer::mesh).field("materials", &MeshRenderer::materials);
  b.field("castShadows", &MeshRenderer::castShadows).field("receiveShadows", &MeshRenderer::receiveShadows);
}

// ---- SpriteRenderer ----

Bounds SpriteRenderer::worldBounds() const {
  // The size of 1 by 1 stays in use when the texture library or the texture is not there, so a
  // sprite with an unknown id still has bounds. A sprite with no id has none.
  Vec2 size{1, 1};
  if (sprite.empty()) return {};
  if (TextureLibrary* lib = engine().service<TextureLibrary>())
    if (const TextureData* t = lib->get(sprite.id)) size = t->spriteSize();
  Bounds local;
  // The rectangle is centred on the object and flat in z. A texture of 64 by 32 pixels at 100
  // pixels per unit reaches from -0.32 to 0.32 in x and from -0.16 to 0.16 in y.
  local.add(Vec3(-size.x / 2, -size.y / 2, 0));
  local.add(Vec3(size.x / 2, size.y / 2, 0));
  return local.transformed(transform().localToWorld());
}

bool SpriteRenderer::isVisibleFrom(const Camera& camera) const {
  return isRunning() && camera.frustum().intersects(worldBounds());
}

bool SpriteRenderer::isVisible() const { return visibleFromAny(*this, worldBounds()); }

void SpriteRenderer::bind(Binder<SpriteRenderer>& b) {
  b.field("sprite", &SpriteRenderer::sprite).field("color", &SpriteRenderer::color);
  b.field("sortingOrder", &SpriteRenderer::sortingOrder).field("flipX", &SpriteRenderer::flipX);
  b.field("flipY", &SpriteRenderer::flipY);
}

}  // namespace rh
