/*
 * Uploads meshes to the GPU when first asked for and caches them by id. get() serves the library's
 * mesh and uploads it again when its revision changes, while coarse() serves simplified versions
 * of built-in meshes. Both go through upload(), which interleaves the vertices and has
 * splitByCells() regroup the triangles of wide meshes into parts with their own bounds. That
 * grouping relies on solidOfEachVertex() to keep small connected shapes whole.
 */
#include "backends/desktop/gpu_meshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/render/mesh_library.h"

namespace rh {

namespace {

// One interleaved vertex; the attribute offsets in upload() are taken from this layout.
struct Vertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

// For each vertex, the separate solid it belongs to: vertices at the same
// position are one (a flat-shaded box repeats its corners), and the corners
// of a triangle are joined.
std::vector<uint32_t> solidOfEachVertex(const MeshData& mesh) {
  std::vector<uint32_t> parent(mesh.positions.size());
  for (size_t i = 0; i < parent.size(); ++i) parent[i] = uint32_t(i);
  // Follows the parents up to the solid's representative, shortening the path on the way so that
  // later lookups stay quick.
  const auto root = [&](uint32_t v) {
    while (parent[v] != v) v = parent[v] = parent[parent[v]];
    return v;
  };
  const auto join = [&](uint32_t a, uint32_t b) {
    a = root(a);
    b = root(b);
    // The lower index wins, so a solid ends up named after its lowest vertex: joining 5 and 2 sets
    // parent[5] to 2.
    if (a != b) parent[std::max(a, b)] = std::min(a, b);
  };
  struct Key {
    uint32_t x, y, z;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const { return (size_t(k.x) * 73856093u) ^ (size_t(k.y) * 19349663u) ^ (size_t(k.z) * 83492791u); }
  };
  std::unordered_map<Key, uint32_t, KeyHash> first;
  first.reserve(mesh.positions.size());
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const Vec3& p = mesh.positions[i];
    Key k{};
    // The raw bits are compared, so only exactly equal positions join; there is no tolerance, and
    // 0.0 and -0.0 count as different.
    std::memcpy(&k.x, &p.x, 4);
    std::memcpy(&k.y, &p.y, 4);
    std::memcpy(&k.z, &p.z, 4);
    auto [it, added] = first.try_emplace(k, uint32_t(i));
    if (!added) join(it->second, uint32_t(i));
  }
  // Leaves out an incomplete last triangle: 8 indices give 6.
  const size_t whole = mesh.indices.size() - mesh.indices.size() % 3;
  for (size_t t = 0; t < whole; t += 3) {
    join(mesh.indices[t], mesh.indices[t + 1]);
    join(mesh.indices[t], mesh.indices[t + 2]);
  }
  // Flattens the chains, so that equal values in the result mean the same solid.
  for (size_t i = 0; i < parent.size(); ++i) parent[i] = root(uint32_t(i));
  return parent;
}

// The triangles of `mesh` grouped by the ground cell their centre (or their
// small solid's centre) falls in (cells in first-seen order, triangles in
// their order within a cell), and the parts that list the groups.
std::vector<uint32_t> splitByCells(const MeshData& mesh, std::vector<GpuMeshPart>& parts) {
  struct Piece {
    float area = 0;
    Bounds bounds;
  };
  struct Cell {
    int64_t key;
    std::vector<uint32_t> indices;
    Bounds bounds;
    std::unordered_map<uint32_t, Piece> pieces;  // by solid: its triangles in this cell
  };
  const std::vector<uint32_t> solid = solidOfEachVertex(mesh);
  const size_t whole = mesh.indices.size() - mesh.indices.size() % 3;
  // A small solid (a sleeper) goes whole into the cell of its centre, so no
  // part holds a sliver of one; a long one (a rail) is cut triangle by triangle.
  std::unordered_map<uint32_t, Bounds> solidBounds;
  for (size_t t = 0; t < whole; ++t) solidBounds[solid[mesh.indices[t]]].add(mesh.positions[mesh.indices[t]]);
  constexpr float kSmallSolid = GpuMesh::kPartCell / 4;
  std::vector<Cell> cells;
  std::unordered_map<int64_t, size_t> byKey;
  size_t last = 0;
  for (size_t t = 0; t < whole; t += 3) {
    const Vec3& a = mesh.positions[mesh.indices[t]];
    const Vec3& b = mesh.positions[mesh.indices[t + 1]];
    const Vec3& c = mesh.positions[mesh.indices[t + 2]];
    // The corners of a triangle share a solid, so looking up the first one is enough.
    const Bounds& own = solidBounds[solid[mesh.indices[t]]];
    // Only the ground extent counts, so a tall thin post is small whatever its height.
    const bool small = std::max(own.size().x, own.size().z) <= kSmallSolid;
    const Vec3 centre = small ? own.center() : (a + b + c) / 3.0f;
    // Rounding down rather than towards zero keeps the cells on both sides of the origin apart:
    // -0.5 falls in cell -1, not 0.
    const auto x = int64_t(std::floor(centre.x / GpuMesh::kPartCell));
    const auto z = int64_t(std::floor(centre.z / GpuMesh::kPartCell));
    // x fills the upper half and z the lower. The mask stops the sign bits of a negative z from
    // spilling into x: x = 1, z = -1 gives 0x1ffffffff.
    const int64_t key = (x << 32) ^ (z & 0xffffffff);
    // Neighbouring triangles mostly share a cell: try the last one first.
    if (cells.empty() || cells[last].key != key) {
      auto [it, added] = byKey.try_emplace(key, cells.size());
      if (added) cells.push_back({key, {}, {}});
      // An index is kept rather than a pointer, because push_back may move the cells.
      last = it->second;
    }
    Cell& cell = cells[last];
    Piece& piece = cell.pieces[solid[mesh.indices[t]]];
    piece.area += 0.5f * glm::length(glm::cross(b - a, c - a));
    for (size_t k = 0; k < 3; ++k) {
      cell.indices.push_back(mesh.indices[t + k]);
      // Triangles are not clipped, so these bounds may reach beyond the cell itself.
      cell.bounds.add(mesh.positions[mesh.indices[t + k]]);
      piece.bounds.add(mesh.positions[mesh.indices[t + k]]);
    }
  }
  std::vector<uint32_t> out;
  out.reserve(whole);
  parts.clear();
  // A solid cut by a cell's edge leaves a sliver that looks thinner than the
  // solid: each solid counts as wide as its widest piece.
  std::unordered_map<uint32_t, float> solidWidth;
  for (const Cell& cell : cells)
    for (const auto& [id, piece] : cell.pieces) {
      const float length = std::max(glm::length(piece.bounds.size()), 1e-6f);
      float& w = solidWidth[id];
      // The side of a tube has the area pi * diameter * length, so this division gives back its
      // diameter: about 3.14 of area over a length of 10 gives roughly 0.1. The lower limit on
      // length avoids dividing by zero for a piece shrunk to a point.
      w = std::max(w, piece.area / (std::numbers::pi_v<float> * length));
    }
  for (const Cell& cell : cells) {
    float width = 0;
    for (const auto& [id, piece] : cell.pieces) width = std::max(width, solidWidth[id]);
    // A part's start is counted in indices, not bytes, and its width is that of its widest solid.
    parts.push_back({GLsizei(out.size()), GLsizei(cell.indices.size()), cell.bounds, width});
    out.insert(out.end(), cell.indices.begin(), cell.indices.end());
  }
  return out;
}

}  // namespace

// Fills `out`, reusing its GL objects if it has been uploaded before. Missing normals point
// straight up and missing texture coordinates become 0.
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
  // A single part would cover the whole mesh, so it is dropped and the mesh's own index order is
  // uploaded.
  if (out.parts.size() < 2) out.parts.clear();
  const std::vector<uint32_t>& indices = out.parts.empty() ? mesh.indices : grouped;
  // The vertex array records this binding, so it must be bound here and released before the index
  // buffer is.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.arrays.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // Locations 0, 1 and 2 are position, normal and texture coordinate, and a shader drawing these
  // meshes must agree. Each call also records the vertex buffer bound above.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glBindVertexArray(0);
  out.indexCount = GLsizei(indices.size());
  out.bounds = bounds;
}

// Returns null for an empty id, without a mesh library, or for a mesh that cannot be drawn.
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
  // Stored before the mesh is judged, so an unusable one is also remembered and not checked again
  // until its revision changes.
  e.revision = revision;
  const MeshData* data = library->get(id);
  e.missing = !data || data->indices.empty() || !data->check().empty();
  if (e.missing) return nullptr;
  e.source = data;
  upload(*data, e.mesh);
  ++uploads_;
  return &e.mesh;
}

// Returns null when there is no simplified version, leaving the choice of another mesh to the
// caller.
const GpuMesh* GpuMeshes::coarse(Engine& engine, std::string_view id, int detail) {
  const MeshData* fine = builtinMesh(id);
  const MeshData* coarse = builtinCoarseMesh(id, detail);
  if (!fine || !coarse) return nullptr;
  MeshLibrary* library = engine.service<MeshLibrary>();
  // Comparing pointers shows whether the library still serves the built-in mesh under this id. If
  // it was replaced, the simplified built-in would show a different shape.
  if (!library || library->get(id) != fine) return nullptr;
  // Detail levels count from 1, so level 1 uses the first cache. Entries need no revision, as the
  // test above has already ruled out replaced meshes.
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
