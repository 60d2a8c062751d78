#include "backends/desktop/gpu_meshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/render/mesh_library.h"

namespace rh {

namespace {

struct Vertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

// The triangles of `mesh` grouped by the ground cell their centre falls in
// (cells in first-seen order, triangles in their order within a cell), and
// the parts that list the groups.
std::vector<uint32_t> splitByCells(const MeshData& mesh, std::vector<GpuMeshPart>& parts) {
  struct Cell {
    int64_t key;
    std::vector<uint32_t> indices;
    Bounds bounds;
  };
  std::vector<Cell> cells;
  std::unordered_map<int64_t, size_t> byKey;
  size_t last = 0;
  const size_t whole = mesh.indices.size() - mesh.indices.size() % 3;
  for (size_t t = 0; t < whole; t += 3) {
    const Vec3& a = mesh.positions[mesh.indices[t]];
    const Vec3& b = mesh.positions[mesh.indices[t + 1]];
    const Vec3& c = mesh.positions[mesh.indices[t + 2]];
    const Vec3 centre = (a + b + c) / 3.0f;
    const auto x = int64_t(std::floor(centre.x / GpuMesh::kPartCell));
    const auto z = int64_t(std::floor(centre.z / GpuMesh::kPartCell));
    const int64_t key = (x << 32) ^ (z & 0xffffffff);
    // Neighbouring triangles mostly share a cell: try the last one first.
    if (cells.empty() || cells[last].key != key) {
      auto [it, added] = byKey.try_emplace(key, cells.size());
      if (added) cells.push_back({key, {}, {}});
      last = it->second;
    }
    Cell& cell = cells[last];
    for (size_t k = 0; k < 3; ++k) {
      cell.indices.push_back(mesh.indices[t + k]);
      cell.bounds.add(mesh.positions[mesh.indices[t + k]]);
    }
  }
  std::vector<uint32_t> out;
  out.reserve(whole);
  parts.clear();
  for (const Cell& cell : cells) {
    parts.push_back({GLsizei(out.size()), GLsizei(cell.indices.size()), cell.bounds});
    out.insert(out.end(), cell.indices.begin(), cell.indices.end());
  }
  return out;
}

}  // namespace

void GpuMeshes::upload(const MeshData& mesh, GpuMesh& out) {
  if (!out.arrays.vao) out.arrays.create(true);
  std::vector<Vertex> vertices(mesh.positions.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    vertices[i].position = mesh.positions[i];
    vertices[i].normal = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
    vertices[i].uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0, 0);
  }
  glBindVertexArray(out.arrays.vao);
  glBindBuffer(GL_ARRAY_BUFFER, out.arrays.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
  Bounds bounds = mesh.bounds;
  if (bounds.empty) {
    for (const Vec3& p : mesh.positions) bounds.add(p);
  }
  out.parts.clear();
  const Vec3 extent = bounds.size();
  const bool split = !bounds.empty && std::max(extent.x, extent.z) >= GpuMesh::kSplitFrom;
  std::vector<uint32_t> grouped;
  if (split) grouped = splitByCells(mesh, out.parts);
  if (out.parts.size() < 2) out.parts.clear();
  const std::vector<uint32_t>& indices = out.parts.empty() ? mesh.indices : grouped;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.arrays.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glBindVertexArray(0);
  out.indexCount = GLsizei(indices.size());
  out.bounds = bounds;
}

const GpuMesh* GpuMeshes::get(Engine& engine, std::string_view id) {
  if (id.empty()) return nullptr;
  MeshLibrary* library = engine.service<MeshLibrary>();
  if (!library) return nullptr;
  const uint32_t revision = library->revision(id);
  auto it = meshes_.find(id);
  if (it != meshes_.end() && it->second.revision == revision) {
    Entry& e = it->second;
    return e.missing ? nullptr : &e.mesh;
  }
  Entry& e = meshes_[std::string(id)];
  e.revision = revision;
  const MeshData* data = library->get(id);
  e.missing = !data || data->indices.empty() || !data->check().empty();
  if (e.missing) return nullptr;
  e.source = data;
  upload(*data, e.mesh);
  ++uploads_;
  return &e.mesh;
}

const GpuMesh* GpuMeshes::coarse(Engine& engine, std::string_view id, int detail) {
  const MeshData* fine = builtinMesh(id);
  const MeshData* coarse = builtinCoarseMesh(id, detail);
  if (!fine || !coarse) return nullptr;
  MeshLibrary* library = engine.service<MeshLibrary>();
  if (!library || library->get(id) != fine) return nullptr;
  auto& uploaded = coarse_[detail - 1];
  auto it = uploaded.find(id);
  if (it == uploaded.end()) {
    it = uploaded.emplace(std::string(id), GpuMesh{}).first;
    upload(*coarse, it->second);
    ++uploads_;
  }
  return &it->second;
}

}  // namespace rh
