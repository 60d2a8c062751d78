/*
 * Drives a headless run through its text commands and checks the answer lines together with the
 * engine state behind them. Single lines go through the fixture's exec() and value() or straight
 * to execute(), while whole scripts go through runScript, fed from a file by runText or from a
 * pipe. The fixture's `run` and `automation` are shared by the steps of a test and set up by
 * start(), which has to come before the first command. FakeLayers takes the place of the widget,
 * event and ad services, so that the commands routed to them can be recorded.
 */
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <sstream>
#include <thread>

#include "app/script_input.h"
#include "app_fixture.h"
#include "backends/headless/headless_device.h"
#include "platform/input/input.h"
#include "platform/settings/settings.h"

using namespace rh;
using namespace rh::test;

namespace {

// The fragment is matched as a substring, so a row can pin the whole answer or only the telling
// part of an error.
struct Case {
  const char* line;
  const char* fragment;  // expected inside the answer line
};

// Runs `text` as a script file through runScript.
ScriptEnd runText(Automation& automation, TempDir& dir, const std::string& text, std::ostream& out, bool strict) {
  const std::filesystem::path file = dir.path() / "script.txt";
  writeBytes(file, text);
  std::string error;
  std::unique_ptr<ScriptInput> in = ScriptInput::open(file, error);
  EXPECT_TRUE(in) << error;
  // A failed open gives exit code -1, which no caller expects, so the test fails on its comparison
  // instead of dereferencing a null reader.
  return in ? automation.runScript(*in, out, strict) : ScriptEnd{-1, error};
}

// Every case leaves the run as it found it, so one run serves the table.
TEST_F(AppTest, AnswersEachCommandLine) {
  start();
  // Rows run in order on one run, so a new row must not move a frame, change a field or store a
  // key. The raw string with the x delimiter is needed because its text contains a parenthesis
  // followed by a quote, which would end a plain raw string early.
  const Case cases[] = {
      // queries on the start scene
      {"scene", R"({"ok":true,"value":{"index":0,"name":"Probe"}})"},
      {"get Root AppProbe.Count", R"({"ok":true,"value":3})"},
      {"get Root AppProbe.Label", R"("value":"start")"},
      {"get Root AppProbe.Target", R"({"ok":true,"value":null})"},
      {"get Root Transform.position", R"("value":[1.0,2.0,3.0])"},
      {"get \"Root/My Child\" Transform.position", R"("value":[1.0,2.0,3.0])"},
      {"active Root", R"("value":true)"},
      {"active \"Root/My Child\"", R"("value":false)"},
      {"exists \"Root/My Child\"", R"("value":true)"},
      {"exists Nowhere", R"("value":false)"},
      {"find-tag Player", R"({"ok":true,"value":["Root","Other"]})"},
      {"find-tag Nobody", R"({"ok":true,"value":[]})"},
      {"events", R"({"ok":true,"value":[]})"},
      {"pref has NeverSet", R"("value":false)"},
      {"pref get NeverSet", R"("value":0)"},
      {"   # an indented comment is no command either", "no answer"},
      // command errors
      {"fly away", R"x({"ok":false,"error":"unknown command 'fly' (help lists the commands)"})x"},
      {"scene now", "unexpected 'now' at the end of the command"},
      {"step abc", "bad number 'abc'"},
      {"step 1x", "bad number '1x'"},
      {"step nan", "bad number 'nan'"},
      {"step -1", "step needs 0 or more seconds"},
      {"step 1e9", "more than 10000000 frames"},
      // Frame counts past the integer range once wrapped round to 0 frames answered as success.
      {"step 1e300", "step of 1e+300 s would run more than 10000000 frames"},
      {"step 1e19", "more than 10000000 frames"},
      {"step", "missing seconds (usage: step <seconds>)"},
      {"frames 1.5", "bad whole number '1.5'"},
      {"frames -2", "out of range 0 to 10000000"},
      {"log x", "bad whole number 'x'"},
      {"get \"Root/My Child Transform.position", "unterminated quoted string"},
      // objects, components, fields and operations that do not exist
      {"get Nowhere Transform.position", "no object at path 'Nowhere'"},
      {"active Root/Nobody", "no object at path 'Root/Nobody'"},
      {"get Root Engine.power", "unknown component 'Engine'"},
      {"get Other AppProbe.Count", "'Other' has no AppProbe component"},
      {"get Root AppProbe.Missing", "AppProbe has no field 'Missing'"},
      {"get Root AppProbe", "expected <Component>.<field>, got 'AppProbe'"},
      {"get Root AppProbe.", "expected <Component>.<field>, got 'AppProbe.'"},
      {"call Root AppProbe Fly", "AppProbe has no operation 'Fly'"},
      {"call Nowhere AppProbe Bump", "no object at path 'Nowhere'"},
      {"call Root Engine Bump", "unknown component 'Engine'"},
      {"call Root AppProbe", "missing operation"},
      // wrong JSON and wrong value types
      {"call Root AppProbe Add \"x\"", "operation 'Add' takes a int, got string"},
      {"call Root AppProbe Add", "operation 'Add' takes a int, got none"},
      {"call Root AppProbe Bump 5", "operation 'Bump' takes no argument, got number"},
      {"call Root AppProbe Add {", "bad JSON '{': the value ends too early at column 2"},
      {"set Root AppProbe.Count 1e400", "bad JSON '1e400': number out of range at column 1"},
      {"set Root AppProbe.Count [1, 2", "bad JSON '[1, 2': the value ends too early"},
      {"set Root AppProbe.Count 1 2", "bad JSON '1 2': syntax error: unexpected text after the document at column 3"},
      {"set Root AppProbe.Label \"\\ud800\"", "invalid string: a high surrogate without a low one at column 8"},
      {"set Root AppProbe.Count {\"a\": 1, \"a\": 2}", "duplicate key 'a'"},
      {"call Root AppProbe Aim \"Nowhere\"", "no object at path 'Nowhere'"},
      {"set Root AppProbe.Count \"five\"", "field 'Count': expected an integer, got string"},
      {"set Root AppProbe.Count 2.5", "field 'Count': expected an integer, got a fraction"},
      {"set Root AppProbe.Target \"Nowhere\"", "no object at path 'Nowhere'"},
      {"set Root AppProbe.Target \"#root\"", "ids are known only while a scene file loads"},
      {"set Root Transform.position [1, 2]", "expected a list of 3 numbers"},
      {"set Root AppProbe.Count", "missing JSON value"},
      {"set Root AppProbe.Clip \"siren\"", "field 'Clip': missing clip 'siren'"},
      {"set Root AppProbe.Count nope", "bad JSON 'nope': expected a value (number, string, list, object, true, false or null)"},
      // stored settings
      {"pref get K bogus", "unknown value type 'bogus'; expected int, float or string"},
      {"pref set K int 1.5", "bad whole number '1.5'"},
      {"pref set K int 99999999999", "out of range"},
      {"pref set K float nan", "bad number 'nan'"},
      {"pref set K float 1e300", "'1e300' does not fit a float"},
      {"pref set K int", "missing value (usage: pref get"},
      {"pref fly", "unknown pref command 'fly'; expected get, set, has or save"},
      {"pref", "missing get, set, has or save"},
      {"key sideways w", "expected down or up, got 'sideways'"},
      {"key down", "missing key name"},
      {"key down space", "unknown key 'space'; did you mean 'Space'?"},
      {"key down w", "unknown key 'w'; did you mean 'W'?"},
      {"key up gamepad a", "unexpected 'a' at the end"},
      {"key up \"gamepad a\"", "did you mean 'Gamepad A'?"},
      {"key down Warp", "unknown key 'Warp' (names are case-sensitive"},
      {"key down F13", "unknown key 'F13'"},
      {"key down F01", "unknown key 'F01'"},
      // scenes
      {"load Nowhere", "scene 'Nowhere' is not in the build list (0 Probe, 3 Spare, 4 Timers, 5 Broken)"},
      {"load 7", "scene '7' is not in the build list (0 Probe"},
      {"load Broken", "scene 'Broken' did not load: "},
      {"load Broken", "Bad: AppProbe.Count"},
      // layers this build does not have
      // Widget commands go through the UI layer's routing: a plain object is no widget.
      {"click Root", R"({"ok":false,"error":"Root is not under an enabled canvas"})"},
      {"press Root", "Root is not under an enabled canvas"},
      {"release Root", "nothing is pressed"},
      {"value Root 0.5", "Root has no Slider or Scrollbar"},
      {"text Root hello", "Root has no InputField"},
      {"select Root 1", "Root has no Dropdown"},
      {"ads {", "bad JSON '{'"},
      {"screenshot shot.png", "no renderer in headless mode"},
      // time scale, pending calls, the object tree
      {"timescale", R"({"ok":true,"value":1.0})"},
      {"timescale -1", "time scale must be from 0 to 100, got '-1'"},
      {"timescale 100.5", "time scale must be from 0 to 100, got '100.5'"},
      {"timescale 1e400", "bad number '1e400'"},
      {"timescale inf", "bad number 'inf'"},
      {"timescale nan", "bad number 'nan'"},
      {"timescale 1 2", "unexpected '2' at the end"},
      {"pending Nowhere", "no object at path 'Nowhere'"},
      {"pending", R"({"ok":true,"value":{"calls":[],"routines":[]}})"},
      {"tree Nowhere", "no object at path 'Nowhere'"},
      {"tree / -1", "out of range 0 to"},
      {"tree Root 1 2", "unexpected '2' at the end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // An empty optional means the line was no command at all, which differs from a command that
    // failed. It is turned into the text "no answer" so that the comment row can be matched like
    // the others.
    const std::optional<Answer> a = automation->execute(c.line);
    const std::string text = a ? a->text() : "no answer";
    EXPECT_NE(text.find(c.fragment), std::string::npos) << text;
    // Parse errors have to be reworded before they reach the answer, so the library's exception
    // prefix must not show up in any row.
    EXPECT_EQ(text.find("json.exception"), std::string::npos) << "the JSON library's own wording: " << text;
  }
  // The refused time scales left it alone.
  EXPECT_EQ(value("timescale"), 1.0);
  // The failed load left the running scene alone.
  EXPECT_EQ(value("scene")["name"], "Probe");
  EXPECT_TRUE(value("exists Root"));
  // Each `pref set K` row is refused for its value, so the key must not exist, not even with a
  // default or a clamped number.
  EXPECT_FALSE(value("pref has K"));
}

TEST_F(AppTest, BlankAndCommentLinesAnswerNothing) {
  start();
  // EXPECT_FALSE tests the optional itself, so an answer with ok false would also fail here. The
  // lone carriage return is what remains of an empty line in a script with CRLF line ends.
  for (const char* line : {"", "   ", "\t", "# step 1", "#", "\r"}) EXPECT_FALSE(automation->execute(line)) << line;
  // The commented-out step in the list must not have advanced the clock.
  EXPECT_EQ(value("time")["frame"], 0);
}

TEST_F(AppTest, SetGetAndCallChangeTheLiveObjects) {
  start();
  EXPECT_TRUE(exec("set Root AppProbe.Count 9").ok);
  EXPECT_EQ(value("get Root AppProbe.Count"), 9);
  EXPECT_TRUE(exec("call Root AppProbe Add 2").ok);
  EXPECT_TRUE(exec("call Root AppProbe Bump").ok);
  // 9 was set, Add 2 makes 11 and Bump makes 12, so both operations worked on the value that `set`
  // left in the live component.
  EXPECT_EQ(value("get Root AppProbe.Count"), 12);

  // Object references are written and read back as paths; the quotes are needed because this path
  // contains a space.
  EXPECT_TRUE(exec("set Root AppProbe.Target \"Root/My Child\"").ok);
  EXPECT_EQ(value("get Root AppProbe.Target"), "Root/My Child");
  EXPECT_TRUE(exec("call Root AppProbe Aim \"Other\"").ok);
  EXPECT_EQ(value("get Root AppProbe.Target"), "Other");
  // A JSON null clears the reference, and reading it gives null again rather than an empty path.
  EXPECT_TRUE(exec("call Root AppProbe Aim null").ok);
  EXPECT_EQ(value("get Root AppProbe.Target"), Json());

  EXPECT_TRUE(exec("set Root AppProbe.Clip \"horn\"").ok);
  EXPECT_EQ(value("get Root AppProbe.Clip"), "horn");

  EXPECT_TRUE(exec("call Root AppProbe Rename \"two words\"").ok);
  EXPECT_EQ(value("get Root AppProbe.Label"), "two words");

  // Transform values go through its setters: the child follows its parent.
  EXPECT_TRUE(exec("set Root Transform.position {\"x\": 10, \"y\": 0, \"z\": 0}").ok);
  // The child shared the parent's position before the move, so it has to read the parent's new
  // position too, even though it is inactive. The vector was given as an object with x, y and z
  // but is answered as a list.
  EXPECT_EQ(value("get \"Root/My Child\" Transform.position"), Json::parse("[10.0, 0.0, 0.0]"));
  EXPECT_TRUE(exec("set Root Transform.eulerAngles [0, 90, 0]").ok);
  const Json e = value("get Root Transform.eulerAngles");
  EXPECT_NEAR(e[1].get<double>(), 90.0, 1e-3);
}

TEST_F(AppTest, StepRunsWholeFramesOfTheFixedFrameTime) {
  struct StepCase {
    int fps;
    const char* line;
    int frames;
  };
  // The frame count follows from seconds times fps: 0.5 s at 60 fps is 30 frames and 2 s at 30 fps
  // is 60. A step of 0.01 s is only 0.6 of a frame and still runs one whole frame, while 0 runs
  // none.
  const StepCase cases[] = {
      {60, "step 1", 60}, {60, "step 0.5", 30}, {60, "step 0.01", 1}, {60, "step 0", 0},
      {50, "step 0.1", 5}, {30, "step 2", 60},  {60, "frames 7", 7},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.line);
    AppRunOptions o = options();
    o.fps = c.fps;
    // Every row gets a new run, so the frame number and the probe's own counter both begin at 0
    // and can be compared with the row directly.
    start(o);
    EXPECT_EQ(value(c.line), c.frames);
    const Json t = value("time");
    EXPECT_EQ(t["frame"], c.frames);
    // The clock is checked against the frames really run and not the seconds asked for: after
    // `step 0.01` it should read 1/60 s.
    EXPECT_NEAR(t["unscaledTime"].get<double>(), double(c.frames) / c.fps, 1e-5);
    // Made by the load, the probe starts in the first frame and runs in each.
    EXPECT_EQ(value("get Root AppProbe.Frames"), c.frames);
  }
}

TEST_F(AppTest, TimeScaleZeroStillRunsFrames) {
  start();
  EXPECT_TRUE(exec("call Root AppProbe Freeze").ok);
  // Steps are counted in unscaled time. If they waited for scaled time to pass, a frozen game
  // could never finish one.
  EXPECT_EQ(value("step 1"), 60);
  const Json t = value("time");
  EXPECT_EQ(t["frame"], 60);
  EXPECT_EQ(t["timeScale"], 0.0);
  // Scaled time stands still while the unscaled clock below reaches 60 / 60 = 1 second.
  EXPECT_EQ(t["time"], 0.0);
  EXPECT_NEAR(t["unscaledTime"].get<double>(), 1.0, 1e-5);
  EXPECT_EQ(value("get Root AppProbe.Frames"), 60);
}

TEST_F(AppTest, KeysApplyAtTheNextFrame) {
  start();
  EXPECT_TRUE(exec("key down W").ok);
  // The command only queues the key change. A script has to run at least one frame between `key
  // down` and anything that reads the key.
  EXPECT_FALSE(run->input().getKey("W"));
  EXPECT_EQ(value("frames 1"), 1);
  EXPECT_EQ(value("get Root AppProbe.HeldW"), true);
  // The release is queued in the same way, so the probe sees it only in the frame that follows.
  EXPECT_TRUE(exec("key up W").ok);
  EXPECT_EQ(value("frames 1"), 1);
  EXPECT_EQ(value("get Root AppProbe.HeldW"), false);
}

TEST_F(AppTest, LoadReplacesTheSceneAndAnswersItsName) {
  start();
  EXPECT_EQ(value("load Spare"), Json::parse(R"({"index":3,"name":"Spare"})"));
  // Loading replaces the old scene's objects, so paths from before the load no longer resolve.
  EXPECT_FALSE(value("exists Root"));
  EXPECT_TRUE(value("exists SpareRoot"));
  // A build index works as well as a name, and the answer has the same form for both.
  EXPECT_EQ(value("load 0"), Json::parse(R"({"index":0,"name":"Probe"})"));
  EXPECT_EQ(value("scene"), Json::parse(R"({"index":0,"name":"Probe"})"));
  EXPECT_EQ(value("get Root AppProbe.Count"), 3);
}

TEST_F(AppTest, LogAnswersTheLastLinesWithTheirLevel) {
  start();
  run->engine().log().debug("first line");
  run->engine().log().warning("second line");
  // The count selects from the end of the log, but the lines come back oldest first.
  EXPECT_EQ(value("log 2"), Json::parse(R"([{"level":"debug","text":"first line"},
                                           {"level":"warning","text":"second line"}])"))
      << value("log 2").dump();
  EXPECT_EQ(value("log 0"), Json::array());
  // A failed load is reported twice, in the answer and as an error line in the log. The next check
  // relies on that line being the last one written.
  EXPECT_FALSE(exec("load Broken").ok);
  const Json last = value("log 1");
  EXPECT_EQ(last[0]["level"], "error");
  EXPECT_NE(last[0]["text"].get<std::string>().find("Broken"), std::string::npos);
  // Thirty more lines make sure the log holds more than the default of 20, so the size below shows
  // the limit and not merely how much was logged.
  for (int i = 0; i < 30; ++i) run->engine().log().debug("filler");
  EXPECT_EQ(value("log").size(), 20u);
}

TEST_F(AppTest, StoredKeysRoundTripWithTheirTypes) {
  start();
  EXPECT_TRUE(exec("pref set Coins int -7").ok);
  EXPECT_TRUE(exec("pref set Volume float 0.25").ok);
  EXPECT_TRUE(exec("pref set \"Sound Status\" string True").ok);
  // Unquoted text runs to the end of the line: the spaces around it are dropped and those between
  // the words are kept. The quoted form two lines down keeps its outer spaces as well.
  EXPECT_TRUE(exec("pref set Greeting string  hello   there ").ok);
  EXPECT_TRUE(exec("pref set Padded string \"  kept  \"").ok);
  EXPECT_TRUE(exec("pref set Empty string \"\"").ok);
  EXPECT_TRUE(exec("pref save").ok);
  // Without a type, `pref get` reads the key as an int, which is why this gives the same result as
  // the next line.
  EXPECT_EQ(value("pref get Coins"), -7);
  EXPECT_EQ(value("pref get Coins int"), -7);
  // 0.25 has an exact float representation, so the round trip can be compared without a tolerance.
  EXPECT_EQ(value("pref get Volume float"), 0.25);
  EXPECT_EQ(value("pref get \"Sound Status\" string"), "True");
  EXPECT_EQ(value("pref get Greeting string"), "hello   there");
  EXPECT_EQ(value("pref get Padded string"), "  kept  ");
  EXPECT_EQ(value("pref get Empty string"), "");
  EXPECT_TRUE(value("pref has Empty"));
  // Reading through the run's own settings object shows that the commands write to the store the
  // game uses.
  EXPECT_EQ(run->settings().getString("Sound Status"), "True");
}

TEST_F(AppTest, StoredKeySurvivesRestartAndANewRun) {
  start();
  EXPECT_TRUE(exec("pref set HighScoreDB int 5").ok);
  // No `pref save` is sent before the restart, so the value has to carry over without one.
  EXPECT_TRUE(exec("restart").ok);
  EXPECT_EQ(value("pref get HighScoreDB int"), 5);
  // A second start() makes another run on the same data folder, which must find the key as well.
  start();
  EXPECT_EQ(value("pref get HighScoreDB int"), 5);
}

TEST_F(AppTest, RestartBuildsAFreshRun) {
  start();
  EXPECT_TRUE(exec("call Root AppProbe Visit").ok);
  EXPECT_TRUE(exec("call Root AppProbe Visit").ok);
  // The operation counts visits in a run static and copies the total into this field, which is how
  // a script can see the static at all.
  EXPECT_EQ(value("get Root AppProbe.SeenVisits"), 2);
  EXPECT_TRUE(exec("set Root AppProbe.Count 40").ok);
  EXPECT_TRUE(exec("load Spare").ok);
  GameObject* keeper = run->engine().world().create("Keeper");
  // An object kept across loads would survive any `load`, so its absence later shows that restart
  // rebuilds the world and does not just load the first scene again.
  run->engine().world().keepAcrossLoads(keeper);
  // Moves the frame number off 0; otherwise the check for 0 after the restart would prove nothing.
  EXPECT_EQ(value("step 1"), 60);

  EXPECT_TRUE(exec("restart").ok);
  EXPECT_FALSE(value("exists Keeper"));
  EXPECT_EQ(value("scene")["name"], "Probe");
  // The 40 set earlier belonged to the old run, and the value from the scene file is back.
  EXPECT_EQ(value("get Root AppProbe.Count"), 3);
  EXPECT_EQ(value("time")["frame"], 0);
  // Run statics are back at their defaults.
  EXPECT_TRUE(exec("call Root AppProbe Visit").ok);
  // Had the static outlived the restart, this third visit would read 3.
  EXPECT_EQ(value("get Root AppProbe.SeenVisits"), 1);
}

// A UI and SDK layer stand-in, installed the way the real ones will be.
class FakeLayers final : public RunPart, public WidgetDriver, public EventSink, public AdsDriver {
 public:
  // One object is registered under three service types, so the commands for widgets, events and
  // ads all end up here. The engine reference is kept for the destructor, so the engine must
  // outlive this part.
  explicit FakeLayers(Engine& engine) : engine_(engine) {
    engine.setService<WidgetDriver>(this);
    engine.setService<EventSink>(this);
    engine.setService<AdsDriver>(this);
  }
  // Clears the three services so that the engine holds no pointer to a destroyed part. This
  // matters on restart, when the part is destroyed and made again.
  ~FakeLayers() override {
    engine_.setService<WidgetDriver>(nullptr);
    engine_.setService<EventSink>(nullptr);
    engine_.setService<AdsDriver>(nullptr);
  }
  // The widget methods all turn their arguments into one line of text and leave the result to
  // note(), so a test can compare the whole sequence of calls at once.
  bool click(GameObject& w, std::string& err) override { return note("click " + w.path(), err); }
  bool press(GameObject& w, std::string& err) override { return note("press " + w.path(), err); }
  bool release(GameObject& w, std::string& err) override { return note("release " + w.path(), err); }
  // Json's dump gives the shortest form, "0.75", where std::to_string would give "0.750000".
  bool value(GameObject& w, double v, std::string& err) override { return note("value " + w.path() + " " + Json(v).dump(), err); }
  // The brackets make leading and trailing spaces visible in the recorded call.
  bool text(GameObject& w, std::string t, std::string& err) override { return note("text " + w.path() + " [" + t + "]", err); }
  bool select(GameObject& w, int i, std::string& err) override { return note("select " + w.path() + " " + std::to_string(i), err); }
  // Answers the last n events, oldest first: n = 2 gives b and c. Asking for 3 or more takes the
  // first branch, since subtracting a larger n would move the iterator before the start of the
  // list.
  std::vector<Json> lastEvents(size_t n) const override {
    std::vector<Json> all = {Json{{"name", "a"}}, Json{{"name", "b"}}, Json{{"name", "c"}}};
    return n >= all.size() ? all : std::vector<Json>(all.end() - std::ptrdiff_t(n), all.end());
  }
  bool configure(const Json& config, std::string& err) override {
    // This refusal returns before note(), so a config without `fill` is not recorded among the
    // calls.
    if (!config.contains("fill")) {
      err = "ads: missing fill";
      return false;
    }
    return note("ads " + config.dump(), err);
  }

  // Static because a restart replaces the part object while the test still needs the record. The
  // price is that it also outlives a test, so a test has to clear it first.
  static inline std::vector<std::string> calls;
  // Set by a test to make the later widget calls fail; it is static for the same reason as the
  // record.
  static inline bool refuse = false;

 private:
  // Records the call even when it is refused. The error text is written only on refusal, and the
  // return value becomes the ok of the answer.
  bool note(std::string call, std::string& err) {
    calls.push_back(std::move(call));
    if (refuse) err = "widget is not interactable";
    return !refuse;
  }
  Engine& engine_;
};

TEST_F(AppTest, WidgetEventAndAdCommandsReachInstalledLayers) {
  FakeLayers::calls.clear();
  FakeLayers::refuse = false;
  AppRunOptions o = options();
  // The part is handed over as a factory and not as an object, because every run, including the
  // one made by `restart`, needs a part bound to its own engine.
  o.parts.push_back([](AppRun& r) { return std::make_unique<FakeLayers>(r.engine()); });
  start(o);
  for (const char* line : {"click Root", "press \"Root/My Child\"", "release Other", "value Root 0.75",
                           "text Root  two  words ", "text Root \" padded \"", "select Root 2",
                           "ads {\"fill\": 0.5}"})
    EXPECT_TRUE(exec(line).ok) << line;
  // Paths arrive without their quotes. The unquoted text loses its outer spaces but keeps the two
  // between the words, the quoted text keeps all of them, and the ad config arrives parsed, so its
  // space after the colon is gone.
  const std::vector<std::string> expected = {"click Root",        "press Root/My Child", "release Other",
                                             "value Root 0.75",   "text Root [two  words]", "text Root [ padded ]",
                                             "select Root 2",     R"(ads {"fill":0.5})"};
  EXPECT_EQ(FakeLayers::calls, expected);
  EXPECT_EQ(value("events 2"), Json::parse(R"([{"name":"b"},{"name":"c"}])"));

  // The first four rows fail before a layer is called, since the driver methods take a resolved
  // object and typed values. Only the last row reaches configure() and comes back with the layer's
  // own message.
  const Case failures[] = {
      {"click Nowhere", "no object at path 'Nowhere'"},
      {"value Root high", "bad number 'high'"},
      {"select Root 1.5", "bad whole number '1.5'"},
      {"text Root", "missing text"},
      {"ads {}", "ads: missing fill"},
  };
  for (const Case& c : failures) EXPECT_NE(exec(c.line).text().find(c.fragment), std::string::npos) << c.line;
  FakeLayers::refuse = true;
  // The layer's error text is passed on unchanged as the error of the answer.
  EXPECT_EQ(exec("click Root").text(), R"({"ok":false,"error":"widget is not interactable"})");

  // The layers are made again for the new run.
  FakeLayers::refuse = false;
  EXPECT_TRUE(exec("restart").ok);
  EXPECT_TRUE(exec("click Other").ok);
  // The record still holds the calls from before the restart, so only its last entry is compared.
  EXPECT_EQ(FakeLayers::calls.back(), "click Other");
}

TEST_F(AppTest, ScriptStopsAtQuitOrAtTheFirstFailureWhenStrict) {
  struct ScriptCase {
    const char* script;
    bool strict;
    int exitCode;
    const char* output;
  };
  // In the first row the comment and the blank line produce no output, `quit` is answered, and the
  // `pref get` after it never runs. The same unknown command is passed over with exit code 0 when
  // not strict, but ends the script with code 1 when strict, after its error has been written.
  // CRLF line ends must not become part of the last argument.
  const ScriptCase cases[] = {
      {"# setup\n\npref set A int 1\npref get A\nquit\npref get A\n", false, 0,
       "{\"ok\":true}\n{\"ok\":true,\"value\":1}\n{\"ok\":true}\n"},
      {"bogus\nframes 2\n", false, 0, "{\"ok\":false,\"error\":\"unknown command 'bogus' (help lists the commands)\"}\n{\"ok\":true,\"value\":2}\n"},
      {"frames 1\nbogus\nframes 2\n", true, 1, "{\"ok\":true,\"value\":1}\n{\"ok\":false,\"error\":\"unknown command 'bogus' (help lists the commands)\"}\n"},
      {"frames 1\r\nframes 1\r\n", true, 0, "{\"ok\":true,\"value\":1}\n{\"ok\":true,\"value\":1}\n"},
      // Game code asking the device to quit ends the script after that command.
      {"call Root AppProbe Quit\nframes 5\n", false, 0, "{\"ok\":true}\n"},
  };
  TempDir dir("app-script");
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.script);
    // A script that reached `quit` leaves its run finished, so each row needs a new one.
    start();
    std::ostringstream out;
    EXPECT_EQ(runText(*automation, dir, c.script, out, c.strict).exitCode, c.exitCode);
    EXPECT_EQ(out.str(), c.output);
  }
}

TEST_F(AppTest, AnOverlongLineIsAnsweredAndSkipped) {
  start();
  TempDir dir("app-script");
  std::ostringstream out;
  // The label text alone already has kMaxLineBytes characters, so with the command in front the
  // line is certain to exceed the limit.
  const std::string huge = "set Root AppProbe.Label \"" + std::string(ScriptInput::kMaxLineBytes, 'x') + "\"";
  // The second long line has no newline after it, so the limit is also checked where the input
  // ends in the middle of a line. The short command in between must still be read from its own
  // start.
  const ScriptEnd end = runText(*automation, dir, huge + "\nframes 1\n" + huge, out, false);
  EXPECT_EQ(end.exitCode, 0);
  const std::string tooLong = R"({"ok":false,"error":"line longer than )" + std::to_string(ScriptInput::kMaxLineBytes) +
                              R"( bytes; not run"})" + "\n";
  EXPECT_EQ(out.str(), tooLong + "{\"ok\":true,\"value\":1}\n" + tooLong);
  // The long command must not run in a shortened form either, so the label keeps its value from
  // the scene file.
  EXPECT_EQ(value("get Root AppProbe.Label"), "start");
}

// Answers nobody can read must end the run, not let it go on in silence.
TEST_F(AppTest, AnswersThatCannotBeWrittenEndTheRunWithExitCode1) {
  start();
  TempDir dir("app-script");
  // A stream without a buffer has its bad bit set from the start, so everything written to it
  // fails.
  std::ostream lost(nullptr);
  const ScriptEnd end = runText(*automation, dir, "frames 1\nframes 1\n", lost, false);
  EXPECT_EQ(end.exitCode, 1);
  EXPECT_NE(end.message.find("cannot write the answers"), std::string::npos) << end.message;
  // The command itself runs before its answer is written, so one frame has passed when the loss is
  // noticed, and the second command is not started.
  EXPECT_EQ(value("time")["frame"], 1) << "the run stopped after the first lost answer";
}

// A `quit` sent while a long `frames` runs stops it; one that was in the
// input from the start waits its turn.
TEST_F(AppTest, QuitArrivingDuringLongFramesStopsThem) {
  start();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "frames 200\nquit\n", 17), 17);
  // With the write end closed the reader can see the end of the input instead of waiting for more.
  close(fds[1]);
  {
    ScriptInput in(fds[0]);
    std::ostringstream out;
    EXPECT_EQ(automation->runScript(in, out, false).exitCode, 0);
    // All 200 frames are answered although `quit` was already waiting in the pipe, so a script
    // prepared in advance behaves the same on every run.
    EXPECT_EQ(out.str(), "{\"ok\":true,\"value\":200}\n{\"ok\":true}\n");
  }
  close(fds[0]);

  start();
  ASSERT_EQ(pipe(fds), 0);
  // The writes come from a second thread because runScript blocks this one. Between here and the
  // join use no ASSERT: it would return early and destroy a joinable thread, which terminates the
  // process.
  std::thread sender([w = fds[1]] {
    // This is the largest count that `frames` accepts, chosen so that the command is still busy
    // when `quit` arrives.
    const std::string first = "frames 10000000\n";
    (void)!write(w, first.data(), first.size());
    // The pause separates the two writes, so that `quit` comes in after the frames have begun and
    // not together with them.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    (void)!write(w, "quit\n", 5);
    close(w);
  });
  const auto t0 = std::chrono::steady_clock::now();
  ScriptInput in(fds[0]);
  std::ostringstream out;
  EXPECT_EQ(automation->runScript(in, out, false).exitCode, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // The sender still uses the write end, so it is joined before the test goes on to close the read
  // end.
  sender.join();
  close(fds[0]);
  std::istringstream lines(out.str());
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  const Json answer = Json::parse(first);
  // The interrupted command still answers with the number of frames it really ran, which must lie
  // strictly between nothing and the full count. The answer to `quit` follows as a line of its
  // own.
  EXPECT_GT(answer["value"].get<int64_t>(), 0);
  EXPECT_LT(answer["value"].get<int64_t>(), 10000000);
  EXPECT_EQ(second, "{\"ok\":true}");
  // A generous limit next to the 200 ms pause, so that a slow machine passes but a `quit` that is
  // ignored for long does not.
  EXPECT_LT(seconds, 5.0);
}

TEST_F(AppTest, QuitDuringStepStopsTheFrames) {
  start();
  EXPECT_TRUE(exec("call Root AppProbe Quit").ok);
  // Game code asking to quit is enough to mark the run as finished; no `quit` command is involved.
  EXPECT_TRUE(automation->finished());
  // The step is still answered normally, with 0 frames, because the quit request is already there
  // before its first frame.
  EXPECT_EQ(value("step 1"), 0);
}

TEST_F(AppTest, TimeScaleIsReadAndSet) {
  start();
  EXPECT_TRUE(exec("timescale 0.5").ok);
  EXPECT_EQ(value("timescale"), 0.5);
  EXPECT_EQ(value("time")["timeScale"], 0.5);
  // The scale changes how much game time a frame is worth, not how many frames a step runs: 60
  // frames at scale 0.5 give half a second.
  EXPECT_EQ(value("step 1"), 60);
  EXPECT_NEAR(value("time")["time"].get<double>(), 0.5, 1e-5);
  // 100 is the inclusive upper limit, and no frame runs at this scale, so the game time stays at
  // 0.5.
  EXPECT_TRUE(exec("timescale 100").ok);
  EXPECT_EQ(value("timescale"), 100.0);
  EXPECT_TRUE(exec("timescale 0").ok);
  EXPECT_FALSE(exec("timescale 101").ok);
  EXPECT_EQ(value("timescale"), 0.0) << "a refused value changes nothing";
  EXPECT_EQ(value("step 1"), 60);
  // The 60 frames at scale 0 added nothing to the half second from the first step.
  EXPECT_NEAR(value("time")["time"].get<double>(), 0.5, 1e-5);
}

TEST_F(AppTest, PendingListsDelayedCallsAndRoutines) {
  start();
  EXPECT_TRUE(exec("load Timers").ok);
  // An object without pending work answers two empty lists, not an error, so a script can read
  // both keys in either case.
  EXPECT_EQ(value("pending Clock/Timer"), Json::parse(R"({"calls":[],"routines":[]})"));
  EXPECT_TRUE(exec("call Clock/Timer TimerProbe Start").ok);
  // `in` is the time left until the call and `repeat` the interval after it; nothing has run yet,
  // so both are 3 seconds.
  EXPECT_EQ(value("pending Clock/Timer"), Json::parse(R"({"calls":[{"object":"Clock/Timer","component":"TimerProbe",
      "operation":"Ring","in":3.0,"time":"scaled","repeat":3.0}],"routines":[]})"));
  EXPECT_EQ(value("step 1"), 60);
  // The delay is the length of the wait, so it has to be set before the operation that starts the
  // routine.
  EXPECT_TRUE(exec("set Clock/Timer TimerProbe.Delay 2").ok);
  EXPECT_TRUE(exec("call Clock/Timer TimerProbe Wait").ok);
  const Json both = value("pending");
  // The sizes are asserted, not just expected, because the lines after them index into the lists.
  ASSERT_EQ(both["calls"].size(), 1u);
  // Of the 3 seconds one has passed, and the tolerance allows for rounding over 60 added frame
  // times.
  EXPECT_NEAR(both["calls"][0]["in"].get<double>(), 2.0, 1e-4);
  ASSERT_EQ(both["routines"].size(), 1u) << both.dump();
  EXPECT_EQ(both["routines"][0]["wait"], "realSeconds");
  EXPECT_EQ(both["routines"][0]["time"], "real");
  EXPECT_NEAR(both["routines"][0]["in"].get<double>(), 2.0, 1e-4);
  // Only the object's own components: the parent has nothing pending.
  EXPECT_EQ(value("pending Clock"), Json::parse(R"({"calls":[],"routines":[]})"));

  // At time scale 0 the delayed call's time stands; the real-time wait ends.
  EXPECT_TRUE(exec("timescale 0").ok);
  // 2.5 s at 60 fps is 150 frames, half a second more than the routine's 2 real seconds, so its
  // wait is over by then.
  EXPECT_EQ(value("step 2.5"), 150);
  const Json frozen = value("pending Clock/Timer");
  EXPECT_NEAR(frozen["calls"][0]["in"].get<double>(), 2.0, 1e-4);
  EXPECT_EQ(frozen["routines"], Json::array());
  // The delayed call is still 2 seconds away from firing, so this count does not come from it.
  EXPECT_EQ(value("get Clock/Timer TimerProbe.Rings"), 1);
  EXPECT_TRUE(exec("call Clock/Timer TimerProbe Stop").ok);
  // Without a path the command covers the whole scene, so nothing may be left on other objects
  // either.
  EXPECT_EQ(value("pending"), Json::parse(R"({"calls":[],"routines":[]})"));
}

TEST_F(AppTest, TreeListsObjectsWithTheirActiveStateAndComponents) {
  start();
  // The component list leaves out Transform, although `get` and `set` can address it on these
  // objects.
  const Json root = Json::parse(R"({"path":"Root","active":true,"activeInHierarchy":true,"components":["AppProbe"]})");
  const Json child =
      Json::parse(R"({"path":"Root/My Child","active":false,"activeInHierarchy":false,"components":[]})");
  const Json other = Json::parse(R"({"path":"Other","active":true,"activeInHierarchy":true,"components":[]})");
  // Each object is followed by its children before the next root comes, and inactive objects are
  // listed as well.
  EXPECT_EQ(value("tree"), Json::array({root, child, other}));
  // The slash stands for the whole scene, and the number is how many levels below the starting
  // objects are listed, so 0 leaves only the roots.
  EXPECT_EQ(value("tree / 0"), Json::array({root, other}));
  EXPECT_EQ(value("tree Root 0"), Json::array({root}));
  EXPECT_EQ(value("tree Root"), Json::array({root, child}));
  // Disabling the component leaves the object itself active, so only the component's entry in the
  // list gets the mark.
  run->engine().world().findPath("Root")->getComponent<AppProbe>()->setEnabled(false);
  EXPECT_EQ(value("tree Root 0")[0]["components"], Json::array({"AppProbe (disabled)"}));
}

TEST_F(AppTest, HelpNamesEveryCommandOnALineOfItsOwn) {
  start();
  const Json lines = value("help");
  ASSERT_TRUE(lines.is_array());
  std::set<std::string> names;
  for (const Json& l : lines) {
    const std::string text = l.get<std::string>();
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    // The command name ends at the first space or colon, so a help line that goes on with
    // arguments or a description still gives the bare name.
    names.insert(text.substr(0, text.find_first_of(" :")));
  }
  // The set drops repeated names, so the two sizes differ as soon as one command has two lines.
  EXPECT_EQ(names.size(), lines.size()) << "one line per command";
  for (const std::string& name : names) {
    // These two would end or replace the run in the middle of the loop.
    if (name == "quit" || name == "restart") continue;
    // The commands are sent without arguments, and many answer with an error about a missing one.
    // That is fine here, as only an unknown name counts as a failure.
    EXPECT_EQ(exec(name).text().find("unknown command"), std::string::npos) << name;
  }
  // The loop above can only test the names that help lists; this fixed list catches a command that
  // is missing from it.
  for (const char* needed : {"help", "timescale", "pending", "tree", "step", "pref", "key", "click"})
    EXPECT_TRUE(names.count(needed)) << needed;
}

// The engine may refuse a value (logging why) or take it and end up with a
// non-finite pose; `set` once answered ok to both.
TEST_F(AppTest, SetAnswersWhatTheEngineRefused) {
  start();
  EXPECT_TRUE(exec("load Timers").ok);
  // With the parent scaled to zero, no local position of the child can produce the world position
  // asked for next, so the engine has to refuse it.
  EXPECT_TRUE(exec("set Clock Transform.localScale [0, 0, 0]").ok);
  const Answer underZeroScale = exec("set Clock/Timer Transform.position [1, 2, 3]");
  EXPECT_FALSE(underZeroScale.ok);
  EXPECT_NE(underZeroScale.error.find("field 'position' refused the value"), std::string::npos) << underZeroScale.error;
  // The refused value must leave the old local position in place, not a partly converted or
  // infinite one.
  EXPECT_EQ(value("get Clock/Timer Transform.localPosition"), Json::parse("[0.0, 0.0, 0.0]"));

  // 3e38 still fits in a float, whose largest value is about 3.4e38, so parsing accepts it. Its
  // square does not fit, so normalising such a rotation overflows.
  const Answer hugeRotation = exec("set Clock/Timer Transform.localRotation [3e38, 3e38, 3e38, 3e38]");
  EXPECT_FALSE(hugeRotation.ok);
  EXPECT_NE(hugeRotation.error.find("refused the value"), std::string::npos) << hugeRotation.error;
  // The rotation must still be the identity, with no trace of the refused numbers.
  EXPECT_EQ(value("get Clock/Timer Transform.localRotation"), Json::parse("[0.0, 0.0, 0.0, 1.0]"));
}

// A command's JSON argument goes through the scene loader's reader: deep
// nesting is refused at its depth cap, not built in memory first.
TEST_F(AppTest, JsonArgumentsHaveTheLoadersCaps) {
  start();
  // A hundred lists inside each other, well past the cap. The brackets are balanced, so the depth
  // is the only thing wrong with the text.
  const std::string deep = std::string(100, '[') + std::string(100, ']');
  const Answer a = exec("set Root Transform.localPosition " + deep);
  EXPECT_FALSE(a.ok);
  EXPECT_NE(a.error.find("nesting deeper than 64 levels"), std::string::npos) << a.error;
  // The value alone is 200 characters long, so quoting it in full would break this limit.
  EXPECT_LT(a.error.size(), 200u) << "the answer quotes the start of the value only";
  // The number sits inside 63 lists and stays within the cap, so the value is parsed and the error
  // has to come from the integer field instead.
  const std::string sixtyFour = std::string(63, '[') + "1" + std::string(63, ']');
  EXPECT_NE(exec("set Root AppProbe.Count " + sixtyFour).error.find("expected an integer"), std::string::npos);
}

}  // namespace
