#pragma once
// A run on a temporary data folder and a temporary assets folder holding a
// small build list and one sound: "Probe" at index 0 (a probe object with a child and a
// plain object), "Spare" at index 3, "Timers" at index 4 (a TimerProbe, which
// the executable itself registers) and "Broken" at index 5 (a scene whose
// field value is of the wrong type).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app_run.h"
#include "app/automation.h"
#include "platform/core/engine.h"
#include "platform/core/run_static.h"
#include "platform/data/binding.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "tests/settings/temp_dir.h"

namespace rh::test {

// Records what commands did to it; its fields and operations are what the
// get / set / call commands reach.
struct AppProbe : Behaviour {
  int Count = 0;
  float Speed = 0;
  std::string Label;
  Ref<GameObject> Target;
  int Frames = 0;
  bool HeldW = false;
  int SeenVisits = 0;
  ClipId Clip;
  static inline RunStatic<int> visits{0};

  void onFrame() override {
    ++Frames;
    HeldW = engine().input().getKey("W");
  }
  void Bump() { ++Count; }
  void Add(int n) { Count += n; }
  void Aim(GameObject* o) { Target = o; }
  void Rename(std::string s) { Label = std::move(s); }
  void Visit() { SeenVisits = ++visits.get(); }
  void Quit() { engine().device().quit(); }
  void Freeze() { engine().clock().setTimeScale(0); }
  static void bind(Binder<AppProbe>& b) {
    b.field("Count", &AppProbe::Count).field("Speed", &AppProbe::Speed).field("Label", &AppProbe::Label);
    b.field("Target", &AppProbe::Target).field("Frames", &AppProbe::Frames).field("HeldW", &AppProbe::HeldW);
    b.field("SeenVisits", &AppProbe::SeenVisits).field("Clip", &AppProbe::Clip);
    b.op("Bump", &AppProbe::Bump).op("Add", &AppProbe::Add).op("Aim", &AppProbe::Aim);
    b.op("Rename", &AppProbe::Rename).op("Visit", &AppProbe::Visit).op("Quit", &AppProbe::Quit);
    b.op("Freeze", &AppProbe::Freeze);
  }
};

inline constexpr const char* kProbeScene = R"({"objects": [
  {"name": "Root", "tag": "Player", "transform": {"localPosition": [1, 2, 3]},
   "components": [{"type": "AppProbe", "fields": {"Count": 3, "Label": "start"}}],
   "children": [{"name": "My Child", "tag": "Player", "active": false}]},
  {"name": "Other", "tag": "Player"}
]})";

inline constexpr const char* kSpareScene = R"({"objects": [{"name": "SpareRoot"}]})";

// A 3 s delayed call that repeats every 3 s once started, on a child of a
// parent whose scale a test may set to 0.
inline constexpr const char* kTimerScene = R"({"objects": [
  {"name": "Clock", "children": [
     {"name": "Timer", "components": [{"type": "TimerProbe", "fields": {"Delay": 3, "Period": 3}}]}]}
]})";

inline constexpr const char* kBrokenScene = R"({"objects": [
  {"name": "Bad", "components": [{"type": "AppProbe", "fields": {"Count": "many"}}]}
]})";

// Writes an assets folder with one sound ("horn") and a build list of these scenes.
struct SceneFile {
  int index;
  const char* name;
  const char* text;
};

inline void writeAssets(const std::filesystem::path& dir, std::initializer_list<SceneFile> scenes) {
  std::filesystem::create_directories(dir / "scenes");
  std::filesystem::create_directories(dir / "audio");
  writeBytes(dir / "audio" / "horn.json", "{}");
  Json list = Json::array();
  for (const SceneFile& s : scenes) {
    const std::string file = std::string("scenes/") + s.name + ".json";
    writeBytes(dir / file, s.text);
    list.push_back(Json{{"index", s.index}, {"name", s.name}, {"file", file}});
  }
  writeBytes(dir / "build.json", Json{{"scenes", list}}.dump(2));
}

inline void registerTestTypes() { registerType<AppProbe>("AppProbe"); }

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTestTypes();
    writeAssets(assetsDir.path(), {{0, "Probe", kProbeScene},
                                   {3, "Spare", kSpareScene},
                                   {4, "Timers", kTimerScene},
                                   {5, "Broken", kBrokenScene}});
  }

  AppRunOptions options() const {
    AppRunOptions o;
    o.dataDir = dataDir.path();
    o.assetsDir = assetsDir.path();
    return o;
  }

  void start(AppRunOptions o) {
    automation.reset();
    run.reset();
    run = std::make_unique<AppRun>(std::move(o));
    ASSERT_EQ(run->startError(), "");
    automation = std::make_unique<Automation>(*run);
  }
  void start() { start(options()); }

  // The answer to a command that must answer.
  Answer exec(std::string_view line) {
    std::optional<Answer> a = automation->execute(line);
    EXPECT_TRUE(a.has_value()) << line;
    return a.value_or(Answer::failure("no answer"));
  }
  Json value(std::string_view line) {
    const Answer a = exec(line);
    EXPECT_TRUE(a.ok) << line << " → " << a.text();
    return a.value.value_or(Json());
  }

  TempDir dataDir{"app-data"};
  TempDir assetsDir{"app-assets"};
  std::unique_ptr<AppRun> run;
  std::unique_ptr<Automation> automation;
};

}  // namespace rh::test
