#pragma once
// The path package's registration and its hook into a running engine: the
// resolver of the scene loader's placeAlong requests.
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/type_info.h"

namespace rh {

class PlacementQueue;
struct PlacementRequest;

// Spline, SplineController, JunctionControl, TrainManager (and TrackMesh
// when the render package is built).
void registerPathTypes(Registry& registry = Registry::instance());

// Puts a request's object at its distance along the named spline (wrapped on
// a closed one). False with `err` for a missing spline or a distance off an
// open one.
bool resolvePlacement(PlacementRequest& request, std::string& err);

// Lives as long as the engine's run: installs the placement resolver on the
// engine's PlacementQueue (making and owning the queue when there is none),
// and after each scene load makes the meshes that mesh files ask for along
// the scene's splines.
class PathServices final : public EngineSystem {
 public:
  explicit PathServices(Engine& engine);
  ~PathServices() override;
  void sceneLoaded(Engine& engine) override;
  PathServices(const PathServices&) = delete;
  PathServices& operator=(const PathServices&) = delete;

  PlacementQueue& queue() const { return *queue_; }

 private:
  Engine& engine_;
  std::unique_ptr<PlacementQueue> own_;
  PlacementQueue* queue_ = nullptr;
};

}  // namespace rh
