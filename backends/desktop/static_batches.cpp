#include "backends/desktop/static_batches.h"

#include <cmath>
#include <cstdint>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_library.h"
#include "platform/render/renderers.h"

namespace rh {

namespace {

// Nothing on the object or above it can move it: every component is a mesh
// renderer or a collider (a rigid body, follower, animator, tween or game
// behaviour anywhere up the chain rules it out).
bool cannotMove(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
    for (const auto& c : o->components())
      if (!dynamic_cast<const MeshRenderer*>(c.get()) && !dynamic_cast<const Collider*>(c.get()) &&
          c.get() != static_cast<const Component*>(&o->transform()))
        return false;
  return true;
}

bool unchangedSince(const Transform& t, uint64_t since) {
  for (const Transform* p = &t; p; p = p->parent())
    if (p->changedAt() > since) return false;
  return true;
}

}  // namespace

void StaticBatches::beginFrame() {
  for (auto& b : batches_)
    for (auto& m : b->members) m.seen = false;
  offers_.clear();
}

bool StaticBatches::claims(const MeshRenderer& r, const GpuMesh* mesh) {
  auto it = places_.find(&r);
  if (it == places_.end()) return false;
  StaticBatch& b = *it->second.batch;
  StaticBatch::Member& m = b.members[it->second.member];
  // Another renderer made where a destroyed member was: not the member.
  if (!(m.object == r.gameObject().handle())) return false;
  const bool same = mesh == m.mesh && mesh->upload == m.meshUpload && r.mesh.id == m.meshId &&
                    r.drawnMaterial(0) == b.material && r.castShadows == b.castShadows &&
                    r.receiveShadows == b.receiveShadows && unchangedSince(r.transform(), b.bakedAt);
  if (same) {
    m.seen = true;
    return true;
  }
  leftOut_.insert(m.object);
  return false;
}

bool StaticBatches::offer(const MeshRenderer& r, const GpuMesh* mesh, const Material* material) {
  if (mesh->bounds.empty || !mesh->parts.empty()) return false;
  if (leftOut_.contains(r.gameObject().handle())) return false;
  if (places_.contains(&r)) return false;  // a member whose claim failed this frame
  if (!cannotMove(r.gameObject())) {
    leftOut_.insert(r.gameObject().handle());  // the rule depends on components, checked once
    return false;
  }
  offers_.push_back({&r, mesh, material});
  return true;
}

bool StaticBatches::bake(Engine& engine, StaticBatch& b) {
  MeshLibrary* library = engine.service<MeshLibrary>();
  if (!library) return false;
  MeshData world;
  b.bakedAt = Transform::changeCount();
  std::erase_if(b.members, [&](const StaticBatch::Member& m) {
    const MeshData* src = library->get(m.meshId);
    if (!src) return true;
    const Mat4 model = m.renderer->transform().localToWorld();
    // As the lit shader does it: the normal matrix, left unnormalised.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    const auto base = uint32_t(world.positions.size());
    for (size_t i = 0; i < src->positions.size(); ++i) {
      world.positions.push_back(Vec3(model * Vec4(src->positions[i], 1)));
      world.normals.push_back(normal * (i < src->normals.size() ? src->normals[i] : Vec3(0, 1, 0)));
      world.uvs.push_back(i < src->uvs.size() ? src->uvs[i] : Vec2(0, 0));
    }
    // A mirroring pose turns the winding over: put it back.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
    const size_t whole = src->indices.size() - src->indices.size() % 3;
    for (size_t t = 0; t < whole; t += 3) {
      world.indices.push_back(base + src->indices[t]);
      world.indices.push_back(base + src->indices[t + (mirrored ? 2 : 1)]);
      world.indices.push_back(base + src->indices[t + (mirrored ? 1 : 2)]);
    }
    // The same box the members would be culled and fitted into on their own.
    world.bounds.add(m.mesh->bounds.transformed(model));
    return false;
  });
  if (b.members.empty()) return false;
  GpuMeshes::upload(world, b.mesh);
  b.mesh.parts.clear();  // culled as a whole: it is one cell already
  ++builds_;
  return true;
}

const std::vector<std::unique_ptr<StaticBatch>>& StaticBatches::endFrame(Engine& engine) {
  bool moved = false;
  std::erase_if(batches_, [&](std::unique_ptr<StaticBatch>& b) {
    const size_t before = b->members.size();
    std::erase_if(b->members, [](const StaticBatch::Member& m) { return !m.seen; });
    if (b->members.size() == before) return false;
    moved = true;
    return !bake(engine, *b);
  });
  if (!offers_.empty()) {
    moved = true;
    std::map<std::tuple<const Material*, bool, bool, int64_t, int64_t>, StaticBatch*> byKey;
    const size_t first = batches_.size();
    for (const Offer& o : offers_) {
      const Vec3 at = o.renderer->transform().position();
      const auto key = std::make_tuple(o.material, o.renderer->castShadows, o.renderer->receiveShadows,
                                       int64_t(std::floor(at.x / GpuMesh::kPartCell)),
                                       int64_t(std::floor(at.z / GpuMesh::kPartCell)));
      StaticBatch*& b = byKey[key];
      if (!b) {
        batches_.push_back(std::make_unique<StaticBatch>());
        b = batches_.back().get();
        b->material = o.material;
        b->castShadows = o.renderer->castShadows;
        b->receiveShadows = o.renderer->receiveShadows;
      }
      b->members.push_back({o.renderer->gameObject().handle(), o.renderer, o.mesh, o.mesh->upload, o.renderer->mesh.id, true});
    }
    for (size_t i = first; i < batches_.size(); ++i)
      if (!bake(engine, *batches_[i])) batches_[i].reset();
    std::erase(batches_, nullptr);
    offers_.clear();
  }
  if (moved) {
    places_.clear();
    for (auto& b : batches_)
      for (size_t i = 0; i < b->members.size(); ++i) places_[b->members[i].renderer] = {b.get(), i};
  }
  return batches_;
}

size_t StaticBatches::memberCount() const { return places_.size(); }

}  // namespace rh
