/*
 * Runs an assets folder through one shared check and gathers the failures in a single report. The
 * build list goes first, so a scene it names is tried even when the folder walk would not find it;
 * the walks over scenes/ and prefabs/ then add the rest. An asset catalog has to be on the engine
 * before the first file is prepared.
 */
#include "tools/scene-check/scene_check.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "platform/core/engine.h"
#include "platform/data/assets.h"
#include "platform/data/build_list.h"
#include "platform/data/scene_loader.h"

namespace rh {

namespace {

namespace fs = std::filesystem;

// A missing folder gives an empty list, not a problem. Sorting keeps the report order independent
// of the order the file system lists entries in.
std::vector<fs::path> jsonFilesUnder(const fs::path& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return out;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json") out.push_back(it->path());
  std::sort(out.begin(), out.end());
  return out;
}

// Resolves links and dot segments so two spellings of one file share a key; on an error the path
// as given serves as the key.
std::string canonicalKey(const fs::path& p) {
  std::error_code ec;
  const fs::path c = fs::weakly_canonical(p, ec);
  return (ec ? p : c).generic_string();
}

}  // namespace

SceneCheckReport checkAssetsFolder(Engine& engine, const fs::path& assetsDir) {
  SceneCheckReport report;
  std::error_code ec;
  if (!fs::is_directory(assetsDir, ec)) {
    report.problems.push_back(assetsDir.string() + ": assets folder not found");
    return report;
  }

  AssetCatalog scanned;
  // The engine is handed a pointer to the local catalog, so only a catalog installed here is taken
  // off again before returning.
  const bool ownCatalog = engine.service<AssetCatalog>() == nullptr;
  if (ownCatalog) {
    Log scanLog;
    scanned.scan(assetsDir, scanLog);
    for (const LogLine& line : scanLog.lines()) report.problems.push_back(line.text);
    engine.setService<AssetCatalog>(&scanned);
  }

  SceneLoadOptions options;
  options.assetsDir = assetsDir;
  std::set<std::string> done;
  auto check = [&](const fs::path& file, bool prefab) {
    std::string err;
    // A link in scenes/ or prefabs/ may lead out of the folder; the game would refuse it.
    const std::string rel = file.lexically_relative(assetsDir).generic_string();
    fs::path inside;
    if (!assetPath(assetsDir, rel, inside, err)) {
      report.problems.push_back(rel + ": must be a path inside the assets folder (" + err + ")");
      return;
    }
    // A scene in build.json that the walk over scenes/ meets again is prepared and counted once:
    // the second insert reports false.
    if (!done.insert(canonicalKey(file)).second) return;
    ++report.filesChecked;
    const auto prepared = prefab ? preparePrefabFile(engine, file, err, options) : prepareSceneFile(engine, file, err, options);
    if (!prepared) report.problems.push_back(err);
  };

  std::vector<SceneEntry> build;
  std::string err;
  ++report.filesChecked;
  if (!loadBuildList(assetsDir / "build.json", build, err)) report.problems.push_back("build.json: " + err);
  for (const SceneEntry& e : build) check(assetsDir / e.file, false);
  for (const fs::path& f : jsonFilesUnder(assetsDir / "scenes")) check(f, false);
  for (const fs::path& f : jsonFilesUnder(assetsDir / "prefabs")) check(f, true);

  if (ownCatalog) engine.setService<AssetCatalog>(nullptr);
  return report;
}

}  // namespace rh
