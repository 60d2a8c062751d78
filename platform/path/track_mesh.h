#pragma once
// Track geometry along a spline for the renderer: two rails swept along the
// curve and sleepers laid across it at a spacing, in the spline object's own
// space. TrackMesh makes it when its object is created and gives it to the
// MeshRenderer on the same object through the run's MeshLibrary; put it on the
// spline's object or on an unmoved child of it.
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/data/binding.h"
#include "platform/render/mesh.h"

namespace rh {

class Engine;
class Spline;

struct RailProfile {
  float gauge = 1.435f;          // m between the rails' centre lines
  float railWidth = 0.07f;       // m
  float railHeight = 0.15f;      // m, standing on the sleepers
  float sleeperLength = 2.6f;    // m across the track
  float sleeperWidth = 0.25f;    // m along the track
  float sleeperHeight = 0.16f;   // m; the sleepers' bottom is the spline
  float sleeperSpacing = 0.65f;  // m between sleeper centres
  float step = 1;                // m between the curve samples the rails are swept through

  static void bind(RecordBinder<RailProfile>& b) {
    b.field("gauge", &RailProfile::gauge).field("railWidth", &RailProfile::railWidth);
    b.field("railHeight", &RailProfile::railHeight).field("sleeperLength", &RailProfile::sleeperLength);
    b.field("sleeperWidth", &RailProfile::sleeperWidth).field("sleeperHeight", &RailProfile::sleeperHeight);
    b.field("sleeperSpacing", &RailProfile::sleeperSpacing).field("step", &RailProfile::step);
  }
};

enum class TrackParts { Both, Rails, Sleepers };
template <>
struct EnumTraits<TrackParts> {
  static constexpr std::pair<const char*, TrackParts> names[] = {
      {"Both", TrackParts::Both}, {"Rails", TrackParts::Rails}, {"Sleepers", TrackParts::Sleepers}};
};

// Samples of the curve every `step` m from start to end (both included), in
// the spline object's space.
std::vector<PathFrame> splineFrames(const Spline& spline, float step);
// Rails and sleepers; empty when the spline has no curve or the sizes are not positive.
MeshData extrudeRails(const Spline& spline, const RailProfile& profile = {}, TrackParts parts = TrackParts::Both);

class TrackMesh final : public Behaviour {
 public:
  Ref<Spline> spline;  // empty = the Spline on this object; the mesh is in that spline's space
  RailProfile profile;
  TrackParts parts = TrackParts::Both;  // rails and sleepers can go to two renderers (two materials)
  std::string meshId;  // the id given to the mesh library; empty = "track:" + the object's path

  static void bind(Binder<TrackMesh>& b);
  void onCreate() override { Build(); }
  // Makes the mesh again (after the curve changed).
  void Build();
};

// Makes the sweep and repeat meshes that mesh files ask for along the splines
// of the loaded scene, for the ids whose spline exists. Returns how many.
size_t fulfilSweepRequests(Engine& engine);

}  // namespace rh
