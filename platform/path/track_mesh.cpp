/*
 * Samples a spline into evenly spaced frames and builds meshes along them. For track, a rectangle
 * is swept along each side and a sleeper box is repeated between the ends; Build registers the
 * result with the MeshLibrary and points a MeshRenderer at its id. The same frames also serve the
 * library's sweep requests, which either repeat an existing mesh or sweep a profile. Failure
 * travels as empty frames or an empty mesh, and callers test for that before registering anything.
 */
#include "platform/path/track_mesh.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/path/spline.h"
#include "platform/render/mesh_library.h"
#include "platform/render/renderers.h"

namespace rh {

namespace {
// Bounds the memory a tiny step on a long curve can ask for; past it the frames lie wider apart
// than step but still reach the end.
constexpr size_t kMaxFrames = 200000;

bool positive(float v) { return v > 0 && std::isfinite(v); }
}  // namespace

std::vector<PathFrame> splineFrames(const Spline& spline, float step) {
  std::vector<PathFrame> frames;
  if (!spline.valid() || !positive(step)) return frames;
  const float len = spline.length();
  // One frame more than there are gaps, with the gaps shrunk to fit: length 10 and step 3 give
  // ceil(3.33) + 1 = 5 frames, 2.5 apart. A zero length gives a single frame, which takes d = len
  // and so never divides by count - 1.
  const size_t count = std::min(kMaxFrames, size_t(std::ceil(len / step)) + 1);
  for (size_t i = 0; i < count; ++i) {
    // The last frame sits exactly at the end (for a closed curve: back at the start).
    const float d = i + 1 == count ? len : float(i) * len / float(count - 1);
    const SplineSample s = spline.localSampleAt(spline.isClosed() && i + 1 == count ? 0 : d);
    PathFrame f;
    f.position = s.position;
    f.forward = s.tangent;
    const Quat frame = rotationLookingAlong(s.tangent);
    f.up = frame * kUp;
    f.distance = d;
    frames.push_back(f);
  }
  return frames;
}

MeshData extrudeRails(const Spline& spline, const RailProfile& p, TrackParts parts) {
  MeshData out;
  for (float v : {p.gauge, p.railWidth, p.railHeight, p.sleeperLength, p.sleeperWidth, p.sleeperHeight,
                  p.sleeperSpacing, p.step})
    if (!positive(v)) return out;
  const std::vector<PathFrame> frames = splineFrames(spline, p.step);
  if (frames.size() < 2) return out;

  const float base = p.sleeperHeight;
  for (const float side : {-1.0f, 1.0f}) {
    if (parts == TrackParts::Sleepers) break;
    // With the default profile the right rail spans 0.6825 to 0.7525 across and 0.16 to 0.31 up,
    // standing on the sleepers' tops.
    const float c = side * p.gauge / 2, w = p.railWidth / 2;
    // (right, up), counter-clockwise.
    const Vec2 rail[] = {{c - w, base}, {c + w, base}, {c + w, base + p.railHeight}, {c - w, base + p.railHeight}};
    out.append(sweepProfile(frames, rail, true), Mat4(1));
  }
  if (parts == TrackParts::Rails) {
    out.computeBounds();
    return out;
  }
  MeshData sleeper;
  // Lifted by half its height so that the sleeper's bottom, not its middle, lies on the spline.
  sleeper.append(makeBox({p.sleeperLength, p.sleeperHeight, p.sleeperWidth}),
                 glm::translate(Mat4(1), Vec3(0, p.sleeperHeight / 2, 0)));
  out.append(repeatAlong(frames, sleeper, p.sleeperSpacing, p.sleeperSpacing / 2), Mat4(1));
  out.computeBounds();
  return out;
}

void TrackMesh::bind(Binder<TrackMesh>& b) {
  b.field("spline", &TrackMesh::spline).field("profile", &TrackMesh::profile).field("parts", &TrackMesh::parts);
  b.field("meshId", &TrackMesh::meshId);
  b.op("Build", &TrackMesh::Build);
}

void TrackMesh::Build() {
  const std::string where = gameObject().path() + ": TrackMesh";
  const Spline* line = spline ? spline.get() : getComponent<Spline>();
  if (!line) {
    engine().log().error(where + ".spline: no Spline (set spline or put one on this object)");
    return;
  }
  MeshLibrary* library = engine().service<MeshLibrary>();
  if (!library) return;  // headless runs without a renderer draw nothing
  MeshData mesh = extrudeRails(*line, profile, parts);
  if (mesh.positions.empty()) {
    engine().log().error(where + ": no track made (no curve, or a size that is not positive)");
    return;
  }
  // Two TrackMesh components on one object share this default, so each needs its own meshId to
  // keep both meshes.
  const std::string id = meshId.empty() ? "track:" + gameObject().path() : meshId;
  // When the library refuses the mesh, the renderer keeps the id it had.
  if (!library->addMesh(id, std::move(mesh))) return;
  if (auto* renderer = getComponent<MeshRenderer>()) renderer->mesh.id = id;
}

size_t fulfilSweepRequests(Engine& engine) {
  MeshLibrary* library = engine.service<MeshLibrary>();
  if (!library) return 0;
  size_t made = 0;
  for (const SweepRequest& r : library->sweepRequests()) {
    GameObject* holder = engine.world().findPath(r.sweep.spline);
    const Spline* spline = holder ? holder->getComponent<Spline>() : nullptr;
    if (!spline) continue;  // a spline of another scene
    // Sampled about every metre, whatever spacing the request has for its pieces.
    const std::vector<PathFrame> frames = splineFrames(*spline, 1.0f);
    MeshData mesh;
    if (!r.sweep.mesh.empty()) {
      const MeshData* piece = library->get(r.sweep.mesh);
      if (!piece) continue;
      mesh = repeatAlong(frames, *piece, r.sweep.spacing, r.sweep.offset);
    } else {
      mesh = sweepProfile(frames, r.sweep.profile, r.sweep.closed, r.sweep.uvLength);
    }
    if (mesh.positions.empty()) {
      engine.log().error("Assets: mesh '" + r.id + "': nothing to make along '" + r.sweep.spline + "'");
      continue;
    }
    if (library->addMesh(r.id, std::move(mesh))) ++made;
  }
  return made;
}

}  // namespace rh
