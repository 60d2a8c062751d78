#include "backends/desktop/gpu_meshes.h"

#include "platform/core/engine.h"
#include "platform/render/mesh_library.h"

namespace rh {

namespace {

struct Vertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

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
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.arrays.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glBindVertexArray(0);
  out.indexCount = GLsizei(mesh.indices.size());
  out.bounds = mesh.bounds;
  if (out.bounds.empty) {
    for (const Vec3& p : mesh.positions) out.bounds.add(p);
  }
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

}  // namespace rh
