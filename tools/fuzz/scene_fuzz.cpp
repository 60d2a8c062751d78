// libFuzzer entry: arbitrary bytes as a scene file, against a fixed small
// registry and the prefabs in tools/fuzz/assets. What prepares must also
// build, and the strict reader must agree with the library's parser.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/data/assets.h"
#include "platform/data/binding.h"
#include "platform/data/connection.h"
#include "platform/data/json_reader.h"
#include "platform/data/placement.h"
#include "platform/data/scene_loader.h"
#include "platform/core/world_internal.h"

namespace rh {

namespace fuzz {
enum class Mode { Off, Slow, Fast };
}

template <>
struct EnumTraits<fuzz::Mode> {
  static constexpr std::pair<const char*, fuzz::Mode> names[] = {
      {"Off", fuzz::Mode::Off}, {"Slow", fuzz::Mode::Slow}, {"Fast", fuzz::Mode::Fast}};
};

namespace fuzz {

struct Stop {
  std::string name;
  float at = 0;
  static void bind(RecordBinder<Stop>& b) { b.field("name", &Stop::name).field("at", &Stop::at); }
};

struct Gauge : Behaviour {
  float Speed = 0;
  int Count = 0;
  bool On = false;
  std::string Label;
  Vec2 Size{0, 0};
  Vec3 Offset{0, 0, 0};
  Quat Turn = quatIdentity();
  Color Tint;
  Mode mode = Mode::Off;
  Stop First;
  std::vector<Stop> Stops;
  std::array<int, 3> Slots{};
  Ref<GameObject> Target;
  Ref<Transform> Anchor;
  Ref<Gauge> Peer;
  std::vector<Ref<GameObject>> Points;
  MaterialId Paint;
  ClipId Sound;
  std::vector<Connection> onClick;
  void Add(int n) { Count += n; }
  void Reset() { Count = 0; }
  void Say(std::string s) { Label = std::move(s); }
  void Aim(GameObject* o) { Target = o; }
  void Scale(float f) { Speed *= f; }
  void Toggle(bool b) { On = b; }
  static void bind(Binder<Gauge>& b) {
    b.field("Speed", &Gauge::Speed).field("Count", &Gauge::Count).field("On", &Gauge::On).field("Label", &Gauge::Label);
    b.field("Size", &Gauge::Size).field("Offset", &Gauge::Offset).field("Turn", &Gauge::Turn).field("Tint", &Gauge::Tint);
    b.field("mode", &Gauge::mode).field("First", &Gauge::First).field("Stops", &Gauge::Stops).field("Slots", &Gauge::Slots);
    b.field("Target", &Gauge::Target).field("Anchor", &Gauge::Anchor).field("Peer", &Gauge::Peer);
    b.field("Points", &Gauge::Points).field("Paint", &Gauge::Paint).field("Sound", &Gauge::Sound);
    b.field("onClick", &Gauge::onClick);
    b.op("Add", &Gauge::Add).op("Reset", &Gauge::Reset).op("Say", &Gauge::Say).op("Aim", &Gauge::Aim);
    b.op("Scale", &Gauge::Scale).op("Toggle", &Gauge::Toggle);
  }
};

struct Dial : Gauge {
  int Ticks = 0;
  static void bind(Binder<Dial>& b) { b.field("Ticks", &Dial::Ticks); }
};

struct Lamp : Behaviour {
  Color Light;
  static void bind(Binder<Lamp>& b) { b.field("Light", &Lamp::Light); }
};

struct Fuzzing {
  Fuzzing() {
    registerCoreTypes(registry);
    registerType<Gauge>("Gauge", registry);
    registerType<Dial, Gauge>("Dial", registry);
    registerType<Lamp>("Lamp", registry);
    catalog.add("material", "red");
    catalog.add("clip", "horn");
    engine.setService<AssetCatalog>(&catalog);
    engine.setService<PlacementQueue>(&placements);
    options.assetsDir = RH_FUZZ_ASSETS;
    options.registry = &registry;
  }
  Engine engine;
  Registry registry;
  AssetCatalog catalog;
  PlacementQueue placements;
  SceneLoadOptions options;
};

}  // namespace fuzz
}  // namespace rh

namespace {

// The strict reader builds what the library's parser builds, and refuses
// only what the library refuses or what it refuses on purpose.
void compareWithTheLibrary(std::string_view text) {
  // The library takes a NUL byte for the end of the input (and accepts what
  // follows unread); the strict reader refuses it like any stray byte.
  if (text.find('\0') != std::string_view::npos) return;
  rh::Json mine;
  std::string err;
  const bool ok = rh::readJsonString(text, mine, err);
  const rh::Json theirs = rh::Json::parse(text.begin(), text.end(), nullptr, false);
  if (ok && (theirs.is_discarded() || mine != theirs)) __builtin_trap();
  const bool onPurpose = err.find("duplicate key") != std::string::npos || err.find("nesting deeper") != std::string::npos ||
                         err.find("objects and arrays in") != std::string::npos;
  if (!ok && !theirs.is_discarded() && !onPurpose) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static rh::fuzz::Fuzzing f;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  compareWithTheLibrary(text);
  std::string err;
  auto prepared = rh::prepareSceneJson(f.engine, text, "fuzz.json", err, f.options);
  // RH_FUZZ_VERBOSE=1 with input files as arguments shows why each one fails.
  static const bool verbose = std::getenv("RH_FUZZ_VERBOSE") != nullptr;
  if (verbose) std::fprintf(stderr, "%s\n", prepared ? "prepared" : err.c_str());
  if (!prepared) return 0;
  // A file that prepared must build, and its connections must run.
  if (!prepared->instantiate(f.engine, err)) __builtin_trap();
  f.engine.world().forEachObject([&](rh::GameObject& o) {
    if (auto* g = o.getComponent<rh::fuzz::Gauge>())
      for (const rh::Connection& c : g->onClick) rh::invokeConnection(c, f.engine);
  });
  rh::WorldInternal(f.engine.world()).unloadSceneObjects();
  f.placements.clear();
  f.engine.log().clear();
  return 0;
}
