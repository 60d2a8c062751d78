#pragma once
// Scene and prefab files (format: docs/scene-format.md). Loading has two
// phases. prepare reads the file and its prefabs, lays out the objects a
// build will make (prefab copies expanded) and checks every type, field,
// value, reference, override, asset and placement without making a scene
// object: values are read into detached components and references resolve to
// stand-ins, so a broken file changes nothing. instantiate then builds the
// objects once, in the engine's world, as one batch (onCreate and onEnable
// run after every object and field is in place); a build that still fails
// removes what it made before returning.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/scene_manager.h"

namespace rh {

class AssetCatalog;
class Engine;
class GameObject;
class Registry;

inline constexpr int kMaxPrefabDepth = 8;             // prefabs inside prefabs
inline constexpr size_t kMaxSceneObjects = 100000;    // objects one load may make, prefabs expanded

struct SceneLoadOptions {
  // Prefab paths are relative to it. Empty: the folder above the file's own
  // (assets/scenes/x.json → assets), or the working folder for JSON text.
  std::filesystem::path assetsDir;
  Registry* registry = nullptr;          // nullptr = Registry::instance()
  const AssetCatalog* assets = nullptr;  // nullptr = engine.service<AssetCatalog>(); with neither, every asset exists
};

// A checked scene or prefab file, ready to be built any number of times.
class PreparedSceneFile final : public PreparedScene {
 public:
  struct Data;
  explicit PreparedSceneFile(std::shared_ptr<const Data> data);
  ~PreparedSceneFile() override;

  // Adds the file's objects to the world as roots, inside one batch.
  bool instantiate(Engine& engine, std::string& error) override;
  // The same under `parent` (nullptr = as roots); `roots` receives the file's roots.
  bool instantiateUnder(Engine& engine, GameObject* parent, std::vector<GameObject*>* roots, std::string& error);
  // Objects one instantiate makes, prefabs expanded.
  size_t objectCount() const;

 private:
  std::shared_ptr<const Data> data_;
};

// `error` names the file, the object path and the field:
//   scenes/x.json: Canvas/Panel/Button: Button.onClick[0]: unknown operation 'Clik' on Counter
std::unique_ptr<PreparedSceneFile> prepareSceneFile(Engine& engine, const std::filesystem::path& file,
                                                    std::string& error, const SceneLoadOptions& options = {});
std::unique_ptr<PreparedSceneFile> prepareSceneJson(Engine& engine, std::string_view text, std::string_view label,
                                                    std::string& error, const SceneLoadOptions& options = {});
// A prefab file is a scene file with exactly one root object.
std::unique_ptr<PreparedSceneFile> preparePrefabFile(Engine& engine, const std::filesystem::path& file,
                                                     std::string& error, const SceneLoadOptions& options = {});

// The SceneManager's loader: entry files are relative to assetsDir. Prepares
// against Engine::current() and its AssetCatalog service.
ScenePrepareFn makeScenePreparer(std::filesystem::path assetsDir);

// Prepare and instantiate in one go, adding the objects to the running world
// (no scene change). A file that fails to prepare adds nothing. A build that
// fails after a good prepare (the asset catalog changed in between) runs no
// hook and destroys what it made at once (at the end of the pass when called
// from inside one, inactive until then).
bool loadSceneFile(Engine& engine, const std::filesystem::path& file, std::string& error,
                   const SceneLoadOptions& options = {});
bool loadSceneJson(Engine& engine, std::string_view text, std::string& error, const SceneLoadOptions& options = {},
                   std::string_view label = "<json>");
// A copy of a prefab file's root under `parent`; nullptr and `error` on failure.
GameObject* instantiatePrefab(Engine& engine, const std::filesystem::path& file, GameObject* parent,
                              std::string& error, const SceneLoadOptions& options = {});

}  // namespace rh
