#pragma once
// The run's meshes (MeshLibrary) uploaded to the GPU once per id and
// revision: generated primitives and the rails, sleepers and platforms the
// path package extrudes along splines. A mesh that is replaced (a new
// revision) is uploaded again; a missing one is looked up again only when
// its revision changes.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "backends/desktop/gl_util.h"
#include "platform/render/mesh.h"

namespace rh {

class Engine;

// A mesh that runs a long way (a track, a platform sweep) is uploaded with its
// triangles grouped by ground cells, each a part with its own bounds, so the
// renderer culls it piece by piece instead of drawing all of it whenever any
// of it shows.
struct GpuMeshPart {
  GLsizei first = 0;  // index of its first triangle corner
  GLsizei count = 0;  // triangle corners
  Bounds bounds;
  // How wide the widest separate solid in it looks (m, in the mesh's space):
  // its surface ÷ (π × its length). A sleeper is about its own width, a rail
  // about its profile's; far enough off, the renderer leaves the part out.
  float featureWidth = 0;
};

struct GpuMesh {
  gl::VertexArray arrays;
  GLsizei indexCount = 0;
  Bounds bounds;
  std::vector<GpuMeshPart> parts;  // empty: drawn whole

  // Ground cells of a split mesh (m), and how long a mesh must be to be split.
  static constexpr float kPartCell = 40;
  static constexpr float kSplitFrom = 2 * kPartCell;
};

class GpuMeshes {
 public:
  // nullptr for an unknown, broken or not yet built mesh, or without a library.
  const GpuMesh* get(Engine& engine, std::string_view id);
  // A coarser version of a built-in round primitive (see builtinCoarseMesh:
  // detail 1 or 2) for drawing it small; nullptr when `id` has none or an
  // asset replaces it.
  const GpuMesh* coarse(Engine& engine, std::string_view id, int detail);
  // Uploads mesh data made by the backend itself (sprite quads, particles).
  static void upload(const MeshData& mesh, GpuMesh& out);
  void clear() {
    meshes_.clear();
    for (auto& c : coarse_) c.clear();
  }
  uint64_t uploads() const { return uploads_; }

 private:
  struct Entry {
    uint32_t revision = 0;
    const MeshData* source = nullptr;
    GpuMesh mesh;
    bool missing = false;
  };
  std::map<std::string, Entry, std::less<>> meshes_;
  std::map<std::string, GpuMesh, std::less<>> coarse_[2];  // by detail 1, 2
  uint64_t uploads_ = 0;
};

}  // namespace rh
