#pragma once
// Scenery that never moves, merged at upload time into one world-space mesh
// per material, shadow flags and 40 m ground cell, so the view and shadow
// passes draw a cell's houses, fences and masts in one call each.
//
// Only renderers whose object and parents carry nothing but mesh renderers and
// colliders are taken (nothing there can move them). A member whose pose, mesh,
// material or shadow flags change later, or that stops running, leaves its
// batch for good and is drawn on its own again; the batch is rebuilt without it.
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "backends/desktop/gpu_meshes.h"
#include "platform/core/handle.h"

namespace rh {

class Engine;
class MeshRenderer;
struct Material;

struct StaticBatch {
  const Material* material = nullptr;
  bool castShadows = true;
  bool receiveShadows = true;
  GpuMesh mesh;  // world space; bounds: the members' own boxes around their poses, joined
  struct Member {
    HandleId object;
    const MeshRenderer* renderer;
    const GpuMesh* mesh;
    uint64_t meshUpload;
    std::string meshId;
    bool seen = false;  // this frame, unchanged
  };
  std::vector<Member> members;
  uint64_t bakedAt = 0;  // Transform::changeCount() when the members' poses were read
};

class StaticBatches {
 public:
  // Call once a frame before the renderers are gathered.
  void beginFrame();
  // True when `r` (running, drawing `mesh`) is drawn by a batch this frame.
  // A member that changed is let go here: the caller draws it on its own.
  bool claims(const MeshRenderer& r, const GpuMesh* mesh);
  // Puts forward a running, opaque renderer of a whole (not split) mesh drawn
  // at one level of detail; true when taken (drawn from endFrame on, this
  // frame included), false when the caller draws it on its own.
  bool offer(const MeshRenderer& r, const GpuMesh* mesh, const Material* material);
  // Rebuilds batches that lost members, makes new ones from this frame's
  // offers, and returns the batches to draw.
  const std::vector<std::unique_ptr<StaticBatch>>& endFrame(Engine& engine);

  // Renderers drawn through batches at the last endFrame.
  size_t memberCount() const;
  bool holds(const MeshRenderer& r) const { return places_.contains(&r); }
  uint64_t builds() const { return builds_; }

 private:
  struct Offer {
    const MeshRenderer* renderer;
    const GpuMesh* mesh;
    const Material* material;
  };
  struct Place {
    StaticBatch* batch;
    size_t member;
  };
  bool bake(Engine& engine, StaticBatch& batch);
  std::vector<std::unique_ptr<StaticBatch>> batches_;
  std::map<const MeshRenderer*, Place> places_;
  std::unordered_set<HandleId, HandleIdHash> leftOut_;  // objects never batched again
  std::vector<Offer> offers_;
  uint64_t builds_ = 0;
};

}  // namespace rh
