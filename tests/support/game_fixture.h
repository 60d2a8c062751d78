#pragma once
// One shared fixture for behaviour tests: a headless application run on a
// temporary data folder and a temporary copy of the repository's assets (so
// prefabs, clips and materials resolve), with inline scenes added to its build
// list. A test loads a scene, drives frames or time, and looks at what a
// player would see.
//
//   TEST_F(GameTest, LampBlinks) {
//     load(R"({"objects": [...]})");
//     step(1.0);
//     EXPECT_TRUE(active("Lamp"));
//   }
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/app_run.h"
#include "app/automation.h"
#include "app/register_types.h"
#include "platform/core/engine.h"
#include "platform/settings/settings.h"
#include "tests/settings/temp_dir.h"

namespace rh::test {

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(defaultAssetsDir(), assetsDir_.path(), std::filesystem::copy_options::recursive);
  }
  void TearDown() override {
    automation_.reset();
    run_.reset();
  }

  // Adds a scene to the build list (after the repository's scenes) and starts
  // a fresh run on it. Fails the test when the scene does not load.
  void load(std::string_view sceneJson, const std::string& name = "Test") {
    addScene(name, sceneJson);
    start(name);
    ASSERT_EQ(run_->startError(), "") << "scene " << name;
  }
  // The same, for a scene that must be refused: the loader's message.
  std::string loadError(std::string_view sceneJson, const std::string& name = "Test") {
    addScene(name, sceneJson);
    start(name);
    return run_->startError();
  }
  // A fresh run on a scene of the build list (a repository scene or one added).
  void start(const std::string& scene) {
    registerAllTypes();
    automation_.reset();
    run_.reset();
    AppRunOptions o;
    o.dataDir = dataDir_.path();
    o.assetsDir = assetsDir_.path();
    o.scene = scene;
    o.fps = fps_;
    for (const auto& set : beforeLoad_)
      o.parts.push_back([set](AppRun&) {
        set();
        return std::unique_ptr<RunPart>();
      });
    run_ = std::make_unique<AppRun>(std::move(o));
    automation_ = std::make_unique<Automation>(*run_);
  }
  // Runs `set` in every run started after this call (restarts included),
  // after the run statics are reset and before the scene loads: the menu's
  // statics as the menu would leave them (MenuScript::lvl_Index = 2).
  void beforeLoad(std::function<void()> set) { beforeLoad_.push_back(std::move(set)); }
  void addScene(const std::string& name, std::string_view sceneJson) {
    const std::filesystem::path list = assetsDir_.path() / "build.json";
    Json build = Json::parse(readBytes(list));
    int next = 0;
    for (const Json& s : build["scenes"]) next = std::max(next, s["index"].get<int>() + 1);
    const std::string file = "scenes/test_" + name + ".json";
    writeBytes(assetsDir_.path() / file, std::string(sceneJson));
    build["scenes"].push_back(Json{{"index", next}, {"name", name}, {"file", file}});
    writeBytes(list, build.dump(2));
  }

  // Headless frames per second of the runs started from now on (default 60).
  void setFps(int fps) { fps_ = fps; }

  // Time: n headless frames, or as many frames as `seconds` of unscaled time take.
  void frames(int n) {
    for (int i = 0; i < n; ++i) run_->frame();
  }
  void step(double seconds) { frames(int(std::lround(seconds / double(run_->frameTime())))); }

  Engine& engine() const { return run_->engine(); }
  Settings& settings() const { return run_->settings(); }
  GameObject* find(std::string_view path) const { return engine().world().findPath(path); }
  bool active(std::string_view path) const {
    GameObject* o = find(path);
    return o && o->activeInHierarchy();
  }
  // The component of type T on the object at `path`; fails the test when missing.
  template <class T>
  T& component(std::string_view path) const {
    GameObject* o = find(path);
    if (!o) throw std::runtime_error("no object " + std::string(path));
    T* c = o->getComponent<T>();
    if (!c) throw std::runtime_error("no such component on " + std::string(path));
    return *c;
  }

  // Any automation command (click, value, press, call, get, set...): the answer.
  Answer exec(std::string_view line) {
    std::optional<Answer> a = automation_->execute(line);
    return a.value_or(Answer::failure("no answer"));
  }
  // A click on a widget through the pointer routing, as a player's tap.
  void click(std::string_view path) {
    const Answer a = exec("click " + std::string(path));
    EXPECT_TRUE(a.ok) << "click " << path << ": " << a.error;
  }
  bool logged(std::string_view fragment) const { return engine().log().contains(fragment); }

  AppRun& run() const { return *run_; }
  const std::filesystem::path& dataDir() const { return dataDir_.path(); }
  // The run's copy of the assets (its build.json may be rewritten before start).
  const std::filesystem::path& assetsDir() const { return assetsDir_.path(); }

 private:
  TempDir dataDir_{"game-data"};
  TempDir assetsDir_{"game-assets"};
  std::unique_ptr<AppRun> run_;
  std::unique_ptr<Automation> automation_;
  std::vector<std::function<void()>> beforeLoad_;
  int fps_ = 60;
};

}  // namespace rh::test
