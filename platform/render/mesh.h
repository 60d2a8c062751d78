#pragma once
// Mesh data the desktop backend uploads: positions, normals, uvs, triangle
// indices and bounds, in the engine's axes (x right, y up, z forward). Front
// faces wind counter-clockwise as seen from outside on screen, so for every
// triangle (a, b, c) the product cross(b - a, c - a) points into the surface.
// Generators for the primitives and for geometry swept or repeated along a
// path (rails, sleepers, platforms) live here too.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace rh {

// Axis-aligned box; empty until something is added.
struct Bounds {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};
  bool empty = true;

  void add(const Vec3& p);
  void add(const Bounds& b);
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  // The box around this one after `m` (the eight corners moved).
  Bounds transformed(const Mat4& m) const;
  bool contains(const Vec3& p) const;
};

struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;     // one per position, unit length
  std::vector<Vec2> uvs;         // one per position
  std::vector<uint32_t> indices; // three per triangle
  Bounds bounds;

  size_t triangleCount() const { return indices.size() / 3; }
  void computeBounds();
  // Empty string when well formed: matching array sizes, indices in range,
  // finite values, a whole number of triangles.
  std::string check() const;
  // Adds `piece` moved by `m` (normals turned by its rotation part).
  void append(const MeshData& piece, const Mat4& m);
};

// ---- primitives, centred on the origin ----
MeshData makeBox(const Vec3& size = {1, 1, 1});
// On the xz plane facing up, `subdivisions` quads a side.
MeshData makePlane(float width = 10, float depth = 10, int subdivisions = 10);
// On the xy plane facing -z (towards a camera looking along +z).
MeshData makeQuad(float width = 1, float height = 1);
MeshData makeSphere(float radius = 0.5f, int segments = 24, int rings = 16);
// Along y, caps included.
MeshData makeCylinder(float radius = 0.5f, float height = 2, int segments = 24);
// Along y; `height` includes both half-spheres.
MeshData makeCapsule(float radius = 0.5f, float height = 2, int segments = 24, int rings = 8);
// Base at y = -height/2, tip at +height/2.
MeshData makeCone(float radius = 0.5f, float height = 1, int segments = 24);

// ---- along a path ----

// One sample of a path: where it is, where it heads and which way is up,
// and how far along it lies (m).
struct PathFrame {
  Vec3 position{0, 0, 0};
  Vec3 forward{0, 0, 1};
  Vec3 up{0, 1, 0};
  float distance = 0;
};

// The frame at `distance` along `frames` (sorted by distance), interpolated;
// clamped to the ends.
PathFrame frameAt(std::span<const PathFrame> frames, float distance);

// A cross-section swept along the frames. `profile` points are (right, up)
// offsets in each frame; listed counter-clockwise, the outside faces out.
// v runs along the path at one unit per `uvLength` metres.
MeshData sweepProfile(std::span<const PathFrame> frames, std::span<const Vec2> profile, bool closed,
                      float uvLength = 1);
// Copies of `piece` (x right, y up, z forward) every `spacing` metres along
// the frames, the first at `offset`.
MeshData repeatAlong(std::span<const PathFrame> frames, const MeshData& piece, float spacing, float offset = 0);

}  // namespace rh
