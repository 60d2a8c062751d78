// Bullet shapes for collider specs, and the triangle meshes behind MeshCollider.
#include <algorithm>
#include <cmath>

#include "platform/physics/physics_internal.h"

namespace rh {

using namespace physics_detail;

namespace {

// The engine's own primitive meshes, so static mesh colliders work before a
// mesh library is plugged in: a unit cube, a 10 x 10 ground plane facing up,
// and a unit quad in the x-y plane.
bool builtInMesh(std::string_view id, MeshShapeData& out) {
  // mesh() may pass data that a failing mesh source has partly filled.
  out = {};
  if (id == "box") {
    // The bits of i pick the side on x, y and z: corner 5 is (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
      out.vertices.push_back(Vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
    const uint32_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) out.indices.insert(out.indices.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    return true;
  }
  if (id == "plane" || id == "quad") {
    const float h = id == "plane" ? 5.0f : 0.5f;
    if (id == "plane") out.vertices = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
    else out.vertices = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    // This winding faces the plane up, along +y, and the quad along -z.
    out.indices = {0, 2, 1, 0, 3, 2};
    return true;
  }
  return false;
}

}  // namespace

// Looks up or builds the shared triangle tree for `id`; null with `why` set on failure. A failure
// is not cached, so a later call asks the mesh source again.
PhysicsWorld::Impl::CachedMesh* PhysicsWorld::Impl::mesh(const std::string& id, std::string& why) {
  if (auto it = meshes.find(id); it != meshes.end()) return it->second.get();
  auto m = std::make_unique<CachedMesh>();
  bool found = meshSource && meshSource(id, m->data);
  if (!found) found = builtInMesh(id, m->data);
  if (!found) {
    why = "unknown mesh '" + id + "'";
    return nullptr;
  }
  const MeshShapeData& d = m->data;
  if (d.vertices.empty() || d.indices.empty() || d.indices.size() % 3 != 0) {
    why = "mesh '" + id + "' has no triangles";
    return nullptr;
  }
  // Bullet follows the indices without a bounds check, so a bad one has to be refused here.
  for (uint32_t i : d.indices)
    if (i >= d.vertices.size()) {
      why = "mesh '" + id + "' names a vertex it does not have";
      return nullptr;
    }
  for (const Vec3& v : d.vertices)
    if (!isFinite(v)) {
      why = "mesh '" + id + "' has a non-finite vertex";
      return nullptr;
    }
  // Bullet reads the arrays in place: they live in the cache with the shape.
  m->array = std::make_unique<btTriangleIndexVertexArray>(
      int(d.indices.size() / 3), reinterpret_cast<int*>(const_cast<uint32_t*>(d.indices.data())), int(3 * sizeof(uint32_t)),
      int(d.vertices.size()), const_cast<btScalar*>(&d.vertices[0].x), int(sizeof(Vec3)));
  m->bvh = std::make_unique<btBvhTriangleMeshShape>(m->array.get(), true);
  CachedMesh* raw = m.get();
  meshes.emplace(id, std::move(m));
  return raw;
}

// An empty `shape` means failure, with `why` set. Scale is baked into the shape, as Bullet's
// transforms carry none, and must be positive: callers pass absolute values.
BuiltShape PhysicsWorld::Impl::buildShape(const ShapeDesc& spec, const Vec3& scale, bool inBody, std::string& why) {
  BuiltShape out;
  if (!(scale.x > 0 && scale.y > 0 && scale.z > 0) || !isFinite(scale)) {
    why = "the object's scale has a zero or non-finite axis";
    return out;
  }
  switch (spec.kind) {
    case ShapeDesc::Kind::Box: {
      const Vec3 half = 0.5f * spec.size * scale;
      auto box = std::make_unique<btBoxShape>(toBt(half));
      // A box with smallest half 0.05 gets margin 0.01; from 0.2 upward it is the fixed 0.04.
      const float smallest = std::min({half.x, half.y, half.z});
      // Bullet rounds box corners by the margin; keep it well inside small boxes.
      box->setMargin(std::min(0.04f, 0.2f * smallest));
      // minExtent is the thinnest full width; sweep() compares it with the distance moved in a
      // step.
      out.minExtent = 2 * smallest;
      out.shape = std::move(box);
      return out;
    }
    case ShapeDesc::Kind::Sphere: {
      // A sphere cannot be stretched, so the largest axis decides.
      const float r = spec.radius * std::max({scale.x, scale.y, scale.z});
      out.shape = std::make_unique<btSphereShape>(r);
      out.minExtent = 2 * r;
      return out;
    }
    case ShapeDesc::Kind::Capsule: {
      const int axis = std::clamp(spec.axis, 0, 2);
      const float along = scale[axis];
      const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      const float r = spec.radius * across;
      // Bullet's capsule height leaves out the caps: height 2 and radius 0.5 give a cylinder of 1.
      // A height below the diameter ends as a sphere.
      const float cylinder = std::max(0.0f, spec.height * along - 2 * r);
      if (axis == 0) out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      else if (axis == 1) out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      else out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      out.minExtent = 2 * r;
      return out;
    }
    case ShapeDesc::Kind::Mesh: {
      CachedMesh* m = mesh(spec.mesh, why);
      if (!m) return out;
      if (spec.convex || inBody) {
        // Bodies take the hull: Bullet moves only convex pieces, and a
        // compound child must not report triangle indices.
        auto hull = std::make_unique<btConvexHullShape>();
        // Scaling the points lets the hull do without a scaling wrapper; its bounds are computed
        // once after the loop, hence `false`.
        for (const Vec3& v : m->data.vertices) hull->addPoint(toBt(v * scale), false);
        hull->recalcLocalAabb();
        btVector3 lo(0, 0, 0), hi(0, 0, 0);
        hull->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 size = hi - lo;
        // The floor keeps the extent above zero for a flat mesh.
        out.minExtent = std::max(0.01f, std::min({size.x(), size.y(), size.z()}));
        out.shape = std::move(hull);
        return out;
      }
      // The tree is built once per mesh; only the scale belongs to this shape.
      out.shape = std::make_unique<btScaledBvhTriangleMeshShape>(m->bvh.get(), toBt(scale));
      btVector3 lo(0, 0, 0), hi(0, 0, 0);
      out.shape->getAabb(btTransform::getIdentity(), lo, hi);
      const btVector3 size = hi - lo;
      out.minExtent = std::max(0.01f, std::min({size.x(), size.y(), size.z()}));
      return out;
    }
  }
  why = "unknown shape";
  return out;
}

}  // namespace rh
