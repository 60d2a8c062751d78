#pragma once
// The build list, assets/build.json: every scene the game can load, by build
// index and by name.
//   {"scenes": [{"index": 22, "name": "CoreDemo", "file": "scenes/core_demo.json"}]}
// Indices 0 to 21 belong to the game's own scenes; development scenes come
// after them and are loaded by name.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/scene_manager.h"

namespace rh {

inline constexpr int kFirstDevelopmentSceneIndex = 22;

// Indices must be unique and >= 0, names unique and non-empty, and every file
// (relative to the build list's folder, the assets folder) must exist inside
// that folder (assetPath). On failure `out` is
// unchanged and `err` names the entry.
bool loadBuildList(const std::filesystem::path& file, std::vector<SceneEntry>& out, std::string& err);

}  // namespace rh
