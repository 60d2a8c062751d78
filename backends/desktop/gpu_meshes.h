#pragma once
// The run's meshes (MeshLibrary) uploaded to the GPU once per id and
// revision: generated primitives and the rails, sleepers and platforms the
// path package extrudes along splines. A mesh that is replaced (a new
// revision) is uploaded again; a missing one is looked up again only when
// its revision changes.
#include <map>
#include <string>
#include <string_view>

#include "backends/desktop/gl_util.h"
#include "platform/render/mesh.h"

namespace rh {

class Engine;

struct GpuMesh {
  gl::VertexArray arrays;
  GLsizei indexCount = 0;
  Bounds bounds;
};

class GpuMeshes {
 public:
  // nullptr for an unknown, broken or not yet built mesh, or without a library.
  const GpuMesh* get(Engine& engine, std::string_view id);
  // Uploads mesh data made by the backend itself (sprite quads, particles).
  static void upload(const MeshData& mesh, GpuMesh& out);
  void clear() { meshes_.clear(); }
  uint64_t uploads() const { return uploads_; }

 private:
  struct Entry {
    uint32_t revision = 0;
    const MeshData* source = nullptr;
    GpuMesh mesh;
    bool missing = false;
  };
  std::map<std::string, Entry, std::less<>> meshes_;
  uint64_t uploads_ = 0;
};

}  // namespace rh
