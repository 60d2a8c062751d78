/*
 * Prepares what a render test needs before its first frame: the constructor registers the types,
 * hands the catalog to the engine as a service and then builds the render module. Tests add
 * objects to the world and advance it in fixed steps. The temporary folder is independent of the
 * fixture and lives as long as its scope.
 */
#pragma once
// A fresh engine with an asset catalog and the render libraries of the
// repository's assets folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/core/engine.h"
#include "platform/data/assets.h"
#include "platform/data/scene_loader.h"
#include "platform/render/render_types.h"

namespace rh::test {

inline std::filesystem::path repoAssets() { return std::filesystem::path(RH_SOURCE_DIR) / "assets"; }

class RenderTest : public ::testing::Test {
 protected:
  RenderTest() {
    registerCoreTypes();
    registerRenderTypes();
    engine.setService<AssetCatalog>(&catalog);
    render = std::make_unique<RenderModule>(engine, repoAssets());
  }
  // Fixed steps of 1/60 s, so 60 calls make one second of unscaled time.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0f / 60);
  }
  template <class T>
  T* add(const std::string& name, const Vec3& position = {0, 0, 0}) {
    GameObject* o = engine.world().create(name);
    o->transform().setPosition(position);
    return o->addComponent<T>();
  }
  bool load(const std::string& json, std::string& err) { return loadSceneJson(engine, json, err, {}, "x.json"); }

  Engine engine;
  AssetCatalog catalog;
  // Declared after the engine it is built on, so it is destroyed first.
  std::unique_ptr<RenderModule> render;
};

// A folder of files for one test, removed afterwards.
class TempDir {
 public:
  // The counter separates folders within one process, the process id separates test processes
  // running at the same time.
  TempDir() : path_(std::filesystem::temp_directory_path() / ("rh_render_" + std::to_string(counter()++) + "_" +
                                                              std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  void write(const std::string& relative, const std::string& text) const {
    // An output stream does not create missing folders, so the parent is made first.
    std::filesystem::create_directories((path_ / relative).parent_path());
    std::ofstream(path_ / relative) << text;
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  static int& counter() {
    static int c = 0;
    return c;
  }
  std::filesystem::path path_;
};

}  // namespace rh::test
