/*
 * Lets a loader test feed scene text to an engine and look at the objects that come out. SetUp
 * registers the component types by name, fills the catalog with two materials and passes the
 * catalog and the placement queue to the engine as services; only then can scene text name any of
 * them. A test calls load with inline JSON and finds the results through at and get, which search
 * the engine's world by path. A derived fixture that has its own SetUp must call this one first
 * and may then change the load options.
 */
#pragma once
// Small component types for the loader tests, registered in every SetUp, and
// a fresh engine with an asset catalog and a placement queue.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/data/assets.h"
#include "platform/data/binding.h"
#include "platform/data/connection.h"
#include "platform/data/placement.h"
#include "platform/data/scene_loader.h"

namespace rh::test {

struct CountLabel : Behaviour {
  int Count = 0;
  std::string Text;
  // Not bound as a field in bind, so scene data reaches it through the Follow operation.
  Ref<GameObject> Followed;
  void Add(int n) { Count += n; }
  void Reset() { Count = 0; }
  void SetText(std::string t) { Text = std::move(t); }
  void Follow(GameObject* o) { Followed = o; }
  static void bind(Binder<CountLabel>& b) {
    b.field("Count", &CountLabel::Count).field("Text", &CountLabel::Text);
    b.op("Add", &CountLabel::Add).op("Reset", &CountLabel::Reset).op("SetText", &CountLabel::SetText);
    b.op("Follow", &CountLabel::Follow);
  }
};

// Binds Glow alone. Count, Text and the operations belong to CountLabel, which SetUp names as the
// base when it registers this type.
struct FancyLabel : CountLabel {
  float Glow = 0;
  static void bind(Binder<FancyLabel>& b) { b.field("Glow", &FancyLabel::Glow); }
};

// Gathers different kinds of bound field in one type: plain numbers, references to an object, a
// component and a transform, an asset id, a list of references and a list of connections.
struct Mover : Behaviour {
  float Speed = 0;
  int Laps = 0;
  Ref<GameObject> Target;
  Ref<CountLabel> Label;
  Ref<Transform> Anchor;
  MaterialId Paint;
  std::vector<Ref<GameObject>> Waypoints;
  std::vector<Connection> onClick;
  static void bind(Binder<Mover>& b) {
    b.field("Speed", &Mover::Speed).field("Laps", &Mover::Laps).field("Target", &Mover::Target);
    b.field("Label", &Mover::Label).field("Anchor", &Mover::Anchor).field("Paint", &Mover::Paint);
    b.field("Waypoints", &Mover::Waypoints).field("onClick", &Mover::onClick);
  }
};

// Counts its hooks, to show what ran and when.
struct Probe : Behaviour {
  // The counters are static, so they are shared by all instances and outlast a single test. SetUp
  // resets them for that reason.
  static inline int creates = 0;
  static inline int enables = 0;
  static inline int disables = 0;
  void onCreate() override { ++creates; }
  void onEnable() override { ++enables; }
  void onDisable() override { ++disables; }
  static void reset() { creates = enables = disables = 0; }
};

inline std::filesystem::path fixtures() { return std::filesystem::path(RH_SOURCE_DIR) / "tests/fixtures/scenes"; }

class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry is a single shared instance, while SetUp runs before each test, so the same
    // types are registered again and again under the same names.
    Registry& r = Registry::instance();
    registerCoreTypes(r);
    registerType<CountLabel>("CountLabel", r);
    registerType<FancyLabel, CountLabel>("FancyLabel", r);
    registerType<Mover>("Mover", r);
    registerType<Probe>("Probe", r);
    Probe::reset();
    catalog.add("material", "red");
    catalog.add("material", "blue");
    engine.setService<AssetCatalog>(&catalog);
    engine.setService<PlacementQueue>(&placements);
    options.assetsDir = fixtures();
  }
  // Loads inline scene text as "x.json"; prefab paths are relative to the fixtures.
  bool load(const std::string& json, std::string& err) { return loadSceneJson(engine, json, err, options, "x.json"); }
  GameObject* at(const std::string& path) { return engine.world().findPath(path); }
  template <class T>
  T* get(const std::string& path) {
    // A missing object and a missing component both give null, so a test that must tell them apart
    // should check at() first.
    GameObject* o = at(path);
    return o ? o->getComponent<T>() : nullptr;
  }

  Engine engine;
  AssetCatalog catalog;
  PlacementQueue placements;
  SceneLoadOptions options;
};

}  // namespace rh::test
