#pragma once
// The asset checker behind `scene-check`: reads build.json, prepares every
// scene it lists and every file under scenes/ and prefabs/ (nothing is
// instantiated) and collects one line per problem.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace rh {

class Engine;

struct SceneCheckReport {
  size_t filesChecked = 0;
  std::vector<std::string> problems;  // "scenes/x.json: Canvas/Button: Button.onClick[0]: ..."
};

// Types come from the registry as the caller set it up. Without an
// AssetCatalog service on the engine, one is scanned from assetsDir for the check.
SceneCheckReport checkAssetsFolder(Engine& engine, const std::filesystem::path& assetsDir);

}  // namespace rh
