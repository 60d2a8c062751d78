/*
 * Builds and combines triangle meshes in memory. The primitive generators and sweepProfile collect
 * vertices and triangles in a Builder, whose finish() flips the triangles to the engine's winding
 * and computes the bounds. repeatAlong instead places copies of a finished mesh through
 * MeshData::append, which keeps the winding it is given. sweepProfile and repeatAlong both take
 * their axes from frameAxes, so a swept rail and the pieces repeated along the same path are
 * oriented by one rule.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rh {

// ---- Bounds ----

void Bounds::add(const Vec3& p) {
  // The zeros of a fresh box are placeholders, so the first point replaces both corners. Compared
  // with them, a lone point (5, 5, 5) would give a box reaching back to the origin.
  if (empty) {
    min = max = p;
    empty = false;
    return;
  }
  min = glm::min(min, p);
  max = glm::max(max, p);
}

void Bounds::add(const Bounds& b) {
  // An empty box still holds zeros, and adding those would stretch this one to the origin.
  if (b.empty) return;
  add(b.min);
  add(b.max);
}

Bounds Bounds::transformed(const Mat4& m) const {
  Bounds out;
  if (empty) return out;
  for (int i = 0; i < 8; ++i) {
    // Each bit of i picks min or max on one axis: i = 5, binary 101, gives (max.x, min.y, max.z).
    const Vec3 corner{(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
    // The resulting w is dropped without a divide, so m must be affine. The box can grow: a unit
    // cube turned 45 degrees about y becomes about 1.41 wide in x and z.
    out.add(Vec3(m * Vec4(corner, 1)));
  }
  return out;
}

bool Bounds::contains(const Vec3& p) const {
  return !empty && p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
}

// ---- MeshData ----

void MeshData::computeBounds() {
  // Start empty, or a mesh whose points moved inwards would keep its old extent.
  bounds = Bounds{};
  for (const Vec3& p : positions) bounds.add(p);
}

std::string MeshData::check() const {
  // This test must come first, because the last loop reads all three arrays with one counter. A
  // mesh with no vertices and no indices passes, and the bounds are not examined.
  if (normals.size() != positions.size() || uvs.size() != positions.size())
    return "positions, normals and uvs differ in number (" + std::to_string(positions.size()) + ", " +
           std::to_string(normals.size()) + ", " + std::to_string(uvs.size()) + ")";
  if (indices.size() % 3 != 0) return "the index count " + std::to_string(indices.size()) + " is not a multiple of 3";
  for (uint32_t i : indices)
    if (i >= positions.size()) return "index " + std::to_string(i) + " is out of range";
  for (size_t i = 0; i < positions.size(); ++i)
    if (!isFinite(positions[i]) || !isFinite(normals[i]) || !isFinite(uvs[i]))
      return "vertex " + std::to_string(i) + " is not finite";
  return {};
}

// The piece's indices count from its own first vertex, so each is raised by the vertices already
// here: with 24 present, index 3 becomes 27. The bounds only grow, so they must be right
// beforehand. The piece must be another mesh, since its arrays are read while these are extended.
void MeshData::append(const MeshData& piece, const Mat4& m) {
  const auto base = uint32_t(positions.size());
  if (m == Mat4(1)) {
    // Gathering finished pieces (a track's rails and sleepers) moves nothing:
    // copy them whole instead of through a matrix a vertex.
    positions.insert(positions.end(), piece.positions.begin(), piece.positions.end());
    for (size_t i = base; i < positions.size(); ++i) bounds.add(positions[i]);
    // A missing normal becomes straight up and a missing uv (0, 0), so the arrays stay equal in
    // length. A zero normal is kept, as normalizing it would divide by zero.
    for (size_t i = 0; i < piece.positions.size(); ++i) {
      const Vec3 n = i < piece.normals.size() ? piece.normals[i] : Vec3(0, 1, 0);
      normals.push_back(glm::length(n) > 0 ? glm::normalize(n) : n);
    }
    if (piece.uvs.size() >= piece.positions.size())
      uvs.insert(uvs.end(), piece.uvs.begin(), piece.uvs.begin() + ptrdiff_t(piece.positions.size()));
    else
      for (size_t i = 0; i < piece.positions.size(); ++i) uvs.push_back(i < piece.uvs.size() ? piece.uvs[i] : Vec2(0, 0));
    // Drops a trailing partial triangle: 8 indices give 6. The loop of the transforming path does
    // the same with t + 2.
    const size_t whole = piece.indices.size() - piece.indices.size() % 3;
    const size_t first = indices.size();
    indices.resize(first + whole);
    for (size_t t = 0; t < whole; ++t) indices[first + t] = base + piece.indices[t];
    return;
  }
  // The inverse transpose keeps normals square to a stretched surface: under a scale of (2, 1, 1)
  // a normal along (1, 1, 0) must turn to (0.5, 1, 0), not (2, 1, 0).
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
  for (size_t i = 0; i < piece.positions.size(); ++i) {
    positions.push_back(Vec3(m * Vec4(piece.positions[i], 1)));
    bounds.add(positions.back());
    const Vec3 n = i < piece.normals.size() ? normalMatrix * piece.normals[i] : Vec3(0, 1, 0);
    normals.push_back(glm::length(n) > 0 ? glm::normalize(n) : n);
    uvs.push_back(i < piece.uvs.size() ? piece.uvs[i] : Vec2(0, 0));
  }
  // A mirroring transform turns the winding inside out; put it back.
  const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
  for (size_t t = 0; t + 2 < piece.indices.size(); t += 3) {
    indices.push_back(base + piece.indices[t]);
    indices.push_back(base + piece.indices[t + (mirrored ? 2 : 1)]);
    indices.push_back(base + piece.indices[t + (mirrored ? 1 : 2)]);
  }
}

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Collects vertices and triangles given with the outside on the side their
// right-hand cross product points to; finish() turns them to the engine's
// winding (see mesh.h).
struct Builder {
  MeshData m;
  uint32_t vert(const Vec3& p, const Vec3& n, const Vec2& uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return uint32_t(m.positions.size() - 1);
  }
  void tri(uint32_t a, uint32_t b, uint32_t c) {
    m.indices.push_back(a);
    m.indices.push_back(b);
    m.indices.push_back(c);
  }
  // Corners go in order round the outline. The split runs from a to c, so both triangles face the
  // same way as the quad.
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    tri(a, b, c);
    tri(a, c, d);
  }
  // Call once, as the last step: it reverses each triangle, (0, 1, 2) becoming (0, 2, 1), then
  // moves the mesh out and leaves the builder spent.
  MeshData finish() {
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) std::swap(m.indices[t + 1], m.indices[t + 2]);
    m.computeBounds();
    return std::move(m);
  }
};

int atLeast(int v, int lo) { return std::max(v, lo); }

struct Ring {
  float y;       // height of the ring
  float radius;  // distance from the axis
  float ny;      // y part of the normal
  float nr;      // outward part of the normal
  float v;       // texture v
};

// A surface of revolution about y through `rings` (top to bottom); each ring
// gets its own vertices so seams and poles keep their normals.
void revolve(Builder& b, const std::vector<Ring>& rings, int segments) {
  const auto first = uint32_t(b.m.positions.size());
  // The first and last columns share a place but carry u = 0 and u = 1, so the texture does not
  // run backwards over the last segment. With 24 segments a ring has 25 vertices, and vertex 3 of
  // ring 1 is first + 28.
  const int cols = segments + 1;
  for (const Ring& r : rings)
    for (int s = 0; s <= segments; ++s) {
      const float phi = 2 * kPi * float(s) / float(segments);
      const float c = std::cos(phi), sn = std::sin(phi);
      b.vert({r.radius * c, r.y, r.radius * sn}, glm::normalize(Vec3(r.nr * c, r.ny, r.nr * sn)),
             {float(s) / float(segments), r.v});
    }
  for (size_t k = 0; k + 1 < rings.size(); ++k)
    for (int s = 0; s < segments; ++s) {
      // a and d lie on the upper ring, bb and c below them. At a pole one ring is a single point,
      // so one triangle of each pair has no area and the rest form a fan.
      const uint32_t a = first + uint32_t(k * cols + s), d = a + 1;
      const uint32_t bb = a + uint32_t(cols), c = bb + 1;
      // Skip the triangle that collapses onto a pole.
      if (rings[k].radius > 0) b.tri(a, d, c);
      if (rings[k + 1].radius > 0) b.tri(a, c, bb);
    }
}

// A flat disc at height y facing up (up = true) or down.
void cap(Builder& b, float y, float radius, int segments, bool up) {
  const Vec3 n{0, up ? 1.0f : -1.0f, 0};
  const uint32_t centre = b.vert({0, y, 0}, n, {0.5f, 0.5f});
  const auto first = uint32_t(b.m.positions.size());
  for (int s = 0; s <= segments; ++s) {
    const float phi = 2 * kPi * float(s) / float(segments);
    b.vert({radius * std::cos(phi), y, radius * std::sin(phi)}, n,
           {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
  }
  // The angle runs from +x towards +z, and cross(x, z) points down, so the upward cap takes its
  // rim in reverse.
  for (int s = 0; s < segments; ++s) {
    const uint32_t r0 = first + uint32_t(s), r1 = r0 + 1;
    if (up) b.tri(centre, r1, r0);
    else b.tri(centre, r0, r1);
  }
}

}  // namespace

MeshData makeBox(const Vec3& size) {
  struct Face {
    Vec3 n, u, v;  // cross(u, v) = n
  };
  static const Face faces[] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
  };
  const Vec3 half = size * 0.5f;
  Builder b;
  // Each corner needs three normals, hence 24 vertices. n, u and v span a cube from -1 to 1 that
  // half scales: for size (2, 1, 1) the +x face starts at (1, -1, 1) * (1, 0.5, 0.5) = (1, -0.5,
  // 0.5).
  for (const Face& f : faces) {
    uint32_t idx[4];
    const float st[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i)
      idx[i] = b.vert((f.n + f.u * st[i][0] + f.v * st[i][1]) * half, f.n,
                      {(st[i][0] + 1) * 0.5f, (st[i][1] + 1) * 0.5f});
    b.quad(idx[0], idx[1], idx[2], idx[3]);
  }
  return b.finish();
}

MeshData makePlane(float width, float depth, int subdivisions) {
  const int n = atLeast(subdivisions, 1);
  Builder b;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j)
      b.vert({-width / 2 + width * float(i) / float(n), 0, -depth / 2 + depth * float(j) / float(n)}, {0, 1, 0},
             {float(i) / float(n), float(j) / float(n)});
  // Must match the order in which the loop above adds vertices, n + 1 for each i: with n = 10,
  // at(1, 2) is 13.
  auto at = [n](int i, int j) { return uint32_t(i * (n + 1) + j); };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) b.quad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
  return b.finish();
}

MeshData makeQuad(float width, float height) {
  Builder b;
  const Vec3 n{0, 0, -1};
  const float w = width / 2, h = height / 2;
  // Going from +x to -x along the bottom makes the face look along -z, while u still grows towards
  // +x.
  const uint32_t a = b.vert({w, -h, 0}, n, {1, 0}), bb = b.vert({-w, -h, 0}, n, {0, 0});
  const uint32_t c = b.vert({-w, h, 0}, n, {0, 1}), d = b.vert({w, h, 0}, n, {1, 1});
  b.quad(a, bb, c, d);
  return b.finish();
}

MeshData makeSphere(float radius, int segments, int rings) {
  segments = atLeast(segments, 3);
  // With a single ring step both ends would be poles and revolve would make no triangles.
  rings = atLeast(rings, 2);
  std::vector<Ring> rs;
  for (int r = 0; r <= rings; ++r) {
    const float theta = kPi * float(r) / float(rings);
    const float sinT = r == rings ? 0.0f : std::sin(theta);  // exact zero at the poles
    rs.push_back({radius * std::cos(theta), radius * sinT, std::cos(theta), sinT, 1 - float(r) / float(rings)});
  }
  Builder b;
  revolve(b, rs, segments);
  return b.finish();
}

MeshData makeCylinder(float radius, float height, int segments) {
  segments = atLeast(segments, 3);
  Builder b;
  // The side's normals are horizontal and the caps bring vertices of their own, which keeps the
  // rim a hard edge.
  revolve(b, {{height / 2, radius, 0, 1, 1}, {-height / 2, radius, 0, 1, 0}}, segments);
  cap(b, height / 2, radius, segments, true);
  cap(b, -height / 2, radius, segments, false);
  return b.finish();
}

MeshData makeCapsule(float radius, float height, int segments, int rings) {
  segments = atLeast(segments, 3);
  rings = atLeast(rings, 1);
  // Distance from the middle to each half-sphere's centre: radius 0.5 and height 2 give 0.5. A
  // height below twice the radius gives a full sphere, not a flattened one.
  const float half = std::max(0.0f, height / 2 - radius);
  const float top = half + radius, total = 2 * top;
  std::vector<Ring> rs;
  auto addRing = [&](float theta, float centreY, bool pole) {
    const float sinT = pole ? 0.0f : std::sin(theta);
    const float y = centreY + radius * std::cos(theta);
    rs.push_back({y, radius * sinT, std::cos(theta), sinT, total > 0 ? (y + top) / total : 0});
  };
  // Each run includes an equator ring, at +half and at -half, and the band revolve puts between
  // those two is the straight side.
  for (int k = 0; k <= rings; ++k) addRing(kPi / 2 * float(k) / float(rings), half, k == 0);
  for (int k = 0; k <= rings; ++k) addRing(kPi / 2 + kPi / 2 * float(k) / float(rings), -half, k == rings);
  Builder b;
  revolve(b, rs, segments);
  return b.finish();
}

MeshData makeCone(float radius, float height, int segments) {
  segments = atLeast(segments, 3);
  Builder b;
  const float y0 = -height / 2, y1 = height / 2;
  for (int s = 0; s < segments; ++s) {
    const float p0 = 2 * kPi * float(s) / float(segments), p1 = 2 * kPi * float(s + 1) / float(segments);
    const float pm = (p0 + p1) / 2;
    // Square to the slope: climbing the side moves by -radius outwards and +height in y, whose dot
    // product with (height, radius) is 0.
    auto normal = [&](float phi) { return glm::normalize(Vec3(height * std::cos(phi), radius, height * std::sin(phi))); };
    const uint32_t a = b.vert({radius * std::cos(p0), y0, radius * std::sin(p0)}, normal(p0), {float(s) / float(segments), 0});
    // Every segment has its own tip vertex with the normal of its middle angle, since no single
    // normal would suit all sides.
    const uint32_t tip = b.vert({0, y1, 0}, normal(pm), {(float(s) + 0.5f) / float(segments), 1});
    const uint32_t c = b.vert({radius * std::cos(p1), y0, radius * std::sin(p1)}, normal(p1), {float(s + 1) / float(segments), 0});
    b.tri(a, tip, c);
  }
  cap(b, y0, radius, segments, false);
  return b.finish();
}

// ---- along a path ----

PathFrame frameAt(std::span<const PathFrame> frames, float distance) {
  if (frames.empty()) return {};
  // Past either end the end frame comes back unchanged, with its own distance and not the one
  // asked for.
  if (distance <= frames.front().distance) return frames.front();
  if (distance >= frames.back().distance) return frames.back();
  // Finds the first frame beyond distance; the checks above ensure that it and the one before it
  // exist. For frames at 0, 10 and 20, distance 12.5 gives a at 10, b at 20 and t = 0.25.
  const auto it = std::upper_bound(frames.begin(), frames.end(), distance,
                                   [](float d, const PathFrame& f) { return d < f.distance; });
  const PathFrame& b = *it;
  const PathFrame& a = *(it - 1);
  const float span = b.distance - a.distance;
  const float t = span > 0 ? (distance - a.distance) / span : 0;
  PathFrame f;
  f.position = glm::mix(a.position, b.position, t);
  const Vec3 fw = glm::mix(a.forward, b.forward, t), up = glm::mix(a.up, b.up, t);
  // Blending shortens directions, and opposite ones cancel halfway, in which case a's is kept.
  f.forward = glm::length(fw) > 0 ? glm::normalize(fw) : a.forward;
  f.up = glm::length(up) > 0 ? glm::normalize(up) : a.up;
  f.distance = distance;
  return f;
}

namespace {

// Right and up of a frame, square to its forward.
void frameAxes(const PathFrame& f, Vec3& right, Vec3& up) {
  const Vec3 fw = glm::length(f.forward) > 0 ? glm::normalize(f.forward) : Vec3(0, 0, 1);
  // If up is parallel to forward the product vanishes, so world up is tried, then +x for a
  // vertical path. The final up is rebuilt from the other two, so a leaning input still gives
  // square axes.
  Vec3 r = glm::cross(f.up, fw);
  if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 1, 0), fw);
  if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
  right = glm::normalize(r);
  up = glm::cross(fw, right);
}

}  // namespace

MeshData sweepProfile(std::span<const PathFrame> frames, std::span<const Vec2> profile, bool closed, float uvLength) {
  Builder b;
  // Only the sides are made; the two ends stay open, even for a closed profile.
  if (frames.size() < 2 || profile.size() < 2) return b.finish();
  const float vScale = uvLength > 0 && std::isfinite(uvLength) ? 1 / uvLength : 1;
  const size_t edges = closed ? profile.size() : profile.size() - 1;
  float perimeter = 0;
  for (size_t e = 0; e < edges; ++e) perimeter += glm::length(profile[(e + 1) % profile.size()] - profile[e]);
  std::vector<Vec3> rights(frames.size()), ups(frames.size());
  for (size_t i = 0; i < frames.size(); ++i) frameAxes(frames[i], rights[i], ups[i]);
  float u0 = 0;
  for (size_t e = 0; e < edges; ++e) {
    const Vec2 p0 = profile[e], p1 = profile[(e + 1) % profile.size()];
    const Vec2 d = p1 - p0;
    const float len = glm::length(d);
    // A repeated point gives an edge with no direction to take a normal from. Skipping it leaves u
    // unchanged.
    if (len <= 0) continue;
    const Vec2 n2 = Vec2(d.y, -d.x) / len;  // outward for a counter-clockwise profile
    // u is shared out by length: a closed 0.08 by 0.15 rectangle has perimeter 0.46, so its first
    // edge, 0.08 long, covers 0 to about 0.17.
    const float u1 = perimeter > 0 ? u0 + len / perimeter : 1;
    // Edges share no vertices with each other, which keeps the profile's corners sharp. Along the
    // path neighbouring strips do share them, so bends shade smoothly.
    const auto first = uint32_t(b.m.positions.size());
    for (size_t i = 0; i < frames.size(); ++i) {
      const Vec3 n = rights[i] * n2.x + ups[i] * n2.y;
      const float v = frames[i].distance * vScale;
      b.vert(frames[i].position + rights[i] * p0.x + ups[i] * p0.y, n, {u0, v});
      b.vert(frames[i].position + rights[i] * p1.x + ups[i] * p1.y, n, {u1, v});
    }
    for (size_t i = 0; i + 1 < frames.size(); ++i) {
      const uint32_t a = first + uint32_t(2 * i);
      b.quad(a, a + 1, a + 3, a + 2);
    }
    u0 = u1;
  }
  return b.finish();
}

MeshData repeatAlong(std::span<const PathFrame> frames, const MeshData& piece, float spacing, float offset) {
  constexpr size_t kMaxCopies = 100000;
  MeshData out;
  // Written as a negation so that NaN is refused along with zero and negative spacing.
  if (frames.empty() || !(spacing > 0) || !std::isfinite(offset)) return out;
  const float start = frames.front().distance + offset, end = frames.back().distance;
  // Room for every copy at once: thousands of sleepers grew the arrays a copy at a time.
  const size_t copies = end >= start ? std::min(kMaxCopies, size_t((end - start) / spacing) + 2) : 0;
  // The 2 extra cover the copy at the start and one that rounding may admit at the end: 10 m at
  // 0.6 m reserves 16 + 2 = 18 and places 17.
  out.positions.reserve(copies * piece.positions.size());
  out.normals.reserve(copies * piece.positions.size());
  out.uvs.reserve(copies * piece.positions.size());
  out.indices.reserve(copies * piece.indices.size());
  for (size_t k = 0; k < kMaxCopies; ++k) {
    // Multiplying, not adding up, keeps rounding errors from piling up along the path.
    const float d = start + spacing * float(k);
    // The tolerance saves a last copy that rounding puts just past the end; frameAt clamps it to
    // the end frame.
    if (d > end + 1e-4f) break;
    const PathFrame f = frameAt(frames, d);
    Vec3 right, up;
    frameAxes(f, right, up);
    const Vec3 fw = glm::cross(right, up);
    // The columns carry the piece's x, y and z to right, up and forward. This is a pure rotation
    // and shift, so append leaves the winding alone.
    Mat4 m(1.0f);
    m[0] = Vec4(right, 0);
    m[1] = Vec4(up, 0);
    m[2] = Vec4(fw, 0);
    m[3] = Vec4(f.position, 1);
    out.append(piece, m);
  }
  return out;
}

}  // namespace rh
