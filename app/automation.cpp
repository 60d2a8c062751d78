#include "app/automation.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <limits>
#include <ostream>
#include <stdexcept>

#include "app/app_run.h"
#include "backends/headless/headless_device.h"
#include "platform/core/engine.h"
#include "platform/data/assets.h"
#include "platform/data/binding.h"
#include "platform/data/connection.h"
#include "platform/input/input.h"
#include "platform/settings/settings.h"

namespace rh {

namespace {

constexpr int64_t kMaxFramesPerCommand = 10'000'000;
constexpr size_t kDefaultLogLines = 20;
constexpr const char* kNoUiLayer = "widget commands need the UI layer, which is not in this build yet";
constexpr const char* kNoAdLayer = "simulated ads need the SDK layer, which is not in this build yet";

// A command that cannot go on; execute() turns it into the failure answer.
struct CommandError {
  std::string message;
};

[[noreturn]] void fail(std::string message) { throw CommandError{std::move(message)}; }

std::string dumpJson(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The words of one command line: bare words split at spaces, or double-quoted
// strings (\" and \\ inside) so paths and keys may hold spaces.
class Args {
 public:
  explicit Args(std::string_view line) : s_(line) {}

  bool atEnd() {
    skipSpace();
    return pos_ >= s_.size();
  }

  std::string word(const char* what) {
    if (atEnd()) fail(std::string("missing ") + what);
    if (s_[pos_] == '"') return quoted();
    const size_t start = pos_;
    while (pos_ < s_.size() && !isSpace(s_[pos_])) ++pos_;
    return std::string(s_.substr(start, pos_ - start));
  }

  std::optional<std::string> optionalWord(const char* what) {
    if (atEnd()) return std::nullopt;
    return word(what);
  }

  // The unread rest of the line, trimmed; empty when nothing is left.
  std::string_view rest() {
    skipSpace();
    std::string_view r = s_.substr(pos_);
    while (!r.empty() && isSpace(r.back())) r.remove_suffix(1);
    pos_ = s_.size();
    return r;
  }

  // The rest of the line as a string value: taken as written, or unquoted
  // when it is a single quoted string (so "" is the empty string).
  std::string restString(const char* what) {
    if (atEnd()) fail(std::string("missing ") + what);
    if (s_[pos_] == '"') {
      const size_t save = pos_;
      std::string q = quoted();
      if (atEnd()) return q;
      pos_ = save;
    }
    return std::string(rest());
  }

  void end() {
    if (!atEnd()) fail("unexpected '" + std::string(rest()) + "' at the end of the command");
  }

 private:
  static bool isSpace(char c) { return c == ' ' || c == '\t'; }
  void skipSpace() {
    while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
  }
  std::string quoted() {
    std::string out;
    ++pos_;
    while (pos_ < s_.size()) {
      const char c = s_[pos_++];
      if (c == '"') return out;
      if (c == '\\' && pos_ < s_.size() && (s_[pos_] == '"' || s_[pos_] == '\\')) {
        out += s_[pos_++];
        continue;
      }
      out += c;
    }
    fail("unterminated quoted string");
  }

  std::string_view s_;
  size_t pos_ = 0;
};

double parseNumber(std::string_view text) {
  double v = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  const auto [ptr, ec] = std::from_chars(first, last, v);
  if (ec != std::errc() || ptr != last || !std::isfinite(v)) fail("bad number '" + std::string(text) + "'");
  return v;
}

int64_t parseInteger(std::string_view text, int64_t lo, int64_t hi) {
  int64_t v = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  const auto [ptr, ec] = std::from_chars(first, last, v);
  if (ec == std::errc::result_out_of_range || (ec == std::errc() && ptr == last && (v < lo || v > hi)))
    fail("'" + std::string(text) + "' is out of range " + std::to_string(lo) + " to " + std::to_string(hi));
  if (ec != std::errc() || ptr != last) fail("bad whole number '" + std::string(text) + "'");
  return v;
}

Json parseJson(std::string_view text) {
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    fail("bad JSON '" + std::string(text) + "': " + e.what());
  }
}

// Resolves references in values given to `set` and `call` against the live
// world: object paths only, since "#id" names exist only inside a scene file.
class WorldContext final : public ReadContext {
 public:
  WorldContext(World& world, const AssetCatalog& assets) : world_(world), assets_(assets) {}
  GameObject* resolveObject(const Json& ref) override {
    if (ref.is_null()) return nullptr;
    if (!ref.is_string()) {
      error("expected an object path, got " + std::string(ref.type_name()));
      return nullptr;
    }
    const std::string path = ref.get<std::string>();
    if (!path.empty() && path[0] == '#') {
      error("'" + path + "': ids are known only while a scene file loads; give the object's path");
      return nullptr;
    }
    GameObject* o = world_.findPath(path);
    if (!o) error("no object at path '" + path + "'");
    return o;
  }
  bool assetExists(std::string_view kind, std::string_view id) override { return assets_.exists(kind, id); }
  void error(std::string message) override {
    if (!errors_.empty()) errors_ += "; ";
    errors_ += message;
  }
  const std::string& errors() const { return errors_; }

 private:
  World& world_;
  const AssetCatalog& assets_;
  std::string errors_;
};

// The engine's device, not the run's headless one: a backend part may have replaced it.
bool runEnded(const AppRun& run, bool quit) { return quit || run.engine().device().quitRequested(); }

struct Context {
  AppRun& run;
  bool& quit;
  bool finished() const { return runEnded(run, quit); }
  Engine& engine() const { return run.engine(); }
  GameObject& object(const std::string& path) const {
    GameObject* o = engine().world().findPath(path);
    if (!o) fail("no object at path '" + path + "'");
    return *o;
  }
  Component& component(GameObject& o, const std::string& typeName) const {
    if (!Registry::instance().find(typeName)) fail("unknown component '" + typeName + "'");
    Component* c = findComponentByTypeName(o, typeName);
    if (!c) fail("'" + o.path() + "' has no " + typeName + " component");
    return *c;
  }
  // "Component.field" → the field's table entry on the object's component.
  std::pair<Component*, const FieldInfo*> field(GameObject& o, const std::string& spec) const {
    const size_t dot = spec.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == spec.size())
      fail("expected <Component>.<field>, got '" + spec + "'");
    Component& c = component(o, spec.substr(0, dot));
    const std::string name = spec.substr(dot + 1);
    const FieldInfo* f = c.typeInfo()->findField(name);
    if (!f) fail(spec.substr(0, dot) + " has no field '" + name + "'");
    return {&c, f};
  }
  int64_t framesFor(double seconds) const {
    // Whole frames until at least `seconds` of unscaled time have passed; the
    // small allowance keeps float rounding from adding a frame.
    const double dt = double(run.frameTime());
    return int64_t(std::ceil(seconds / dt - 1e-6));
  }
  int64_t runFrames(int64_t n) const {
    int64_t ran = 0;
    for (; ran < n && !finished(); ++ran) run.frame();
    return ran;
  }
};

using Handler = Answer (*)(Context&, Args&);

Answer cmdLoad(Context& cx, Args& a) {
  const std::string which = a.word("scene index or name");
  a.end();
  SceneManager& scenes = cx.engine().scenes();
  const SceneEntry* found = scenes.entryFor(which);
  if (!found) fail("scene '" + which + "' is not in the build list");
  const SceneEntry e = *found;
  std::string err;
  if (!scenes.loadNow(e, &err)) fail("scene '" + e.name + "' did not load: " + err);
  return Answer::of(Json{{"index", e.index}, {"name", e.name}});
}

Answer cmdStep(Context& cx, Args& a) {
  const double seconds = parseNumber(a.word("seconds"));
  a.end();
  if (seconds < 0) fail("step needs 0 or more seconds");
  const int64_t n = cx.framesFor(seconds);
  if (n > kMaxFramesPerCommand)
    fail("step of " + std::to_string(seconds) + " s would run more than " + std::to_string(kMaxFramesPerCommand) + " frames");
  return Answer::of(cx.runFrames(n));
}

Answer cmdFrames(Context& cx, Args& a) {
  const int64_t n = parseInteger(a.word("frame count"), 0, kMaxFramesPerCommand);
  a.end();
  return Answer::of(cx.runFrames(n));
}

WidgetDriver& widgets(Context& cx) {
  WidgetDriver* d = cx.engine().service<WidgetDriver>();
  if (!d) fail(kNoUiLayer);
  return *d;
}

Answer widgetResult(bool ok, std::string& err) {
  if (!ok) fail(err.empty() ? "the widget refused" : err);
  return Answer::success();
}

template <bool (WidgetDriver::*Fn)(GameObject&, std::string&)>
Answer cmdWidget(Context& cx, Args& a) {
  WidgetDriver& d = widgets(cx);
  GameObject& o = cx.object(a.word("path"));
  a.end();
  std::string err;
  return widgetResult((d.*Fn)(o, err), err);
}

Answer cmdValue(Context& cx, Args& a) {
  WidgetDriver& d = widgets(cx);
  GameObject& o = cx.object(a.word("path"));
  const double v = parseNumber(a.word("value"));
  a.end();
  std::string err;
  return widgetResult(d.value(o, v, err), err);
}

Answer cmdText(Context& cx, Args& a) {
  WidgetDriver& d = widgets(cx);
  GameObject& o = cx.object(a.word("path"));
  std::string text = a.restString("text");
  std::string err;
  return widgetResult(d.text(o, std::move(text), err), err);
}

Answer cmdSelect(Context& cx, Args& a) {
  WidgetDriver& d = widgets(cx);
  GameObject& o = cx.object(a.word("path"));
  const int64_t index = parseInteger(a.word("index"), std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  a.end();
  std::string err;
  return widgetResult(d.select(o, int(index), err), err);
}

Answer cmdCall(Context& cx, Args& a) {
  GameObject& o = cx.object(a.word("path"));
  const std::string typeName = a.word("component");
  const std::string opName = a.word("operation");
  const std::string_view argText = a.rest();
  const Json arg = argText.empty() ? Json() : parseJson(argText);
  Component& c = cx.component(o, typeName);
  const OpInfo* op = c.typeInfo()->findOp(opName);
  if (!op) fail(typeName + " has no operation '" + opName + "'");
  std::string err;
  if (!checkOpArgument(*op, arg, err)) fail(err);
  WorldContext ctx(cx.engine().world(), cx.run.assets());
  if (op->arg == ArgKind::Object && !arg.is_null() && !ctx.resolveObject(arg)) fail(ctx.errors());
  op->call(c, arg, &ctx);
  return Answer::success();
}

Answer cmdGet(Context& cx, Args& a) {
  GameObject& o = cx.object(a.word("path"));
  const std::string spec = a.word("<Component>.<field>");
  a.end();
  auto [c, f] = cx.field(o, spec);
  return Answer::of(f->write(*c));
}

Answer cmdSet(Context& cx, Args& a) {
  GameObject& o = cx.object(a.word("path"));
  const std::string spec = a.word("<Component>.<field>");
  const std::string_view text = a.rest();
  if (text.empty()) fail("missing JSON value");
  const Json value = parseJson(text);
  auto [c, f] = cx.field(o, spec);
  WorldContext ctx(cx.engine().world(), cx.run.assets());
  if (!f->read(*c, value, ctx)) fail(ctx.errors().empty() ? "field '" + f->name + "' refused the value" : ctx.errors());
  return Answer::success();
}

Answer cmdActive(Context& cx, Args& a) {
  GameObject& o = cx.object(a.word("path"));
  a.end();
  return Answer::of(o.activeInHierarchy());
}

Answer cmdExists(Context& cx, Args& a) {
  const std::string path = a.word("path");
  a.end();
  return Answer::of(cx.engine().world().findPath(path) != nullptr);
}

Answer cmdFindTag(Context& cx, Args& a) {
  const std::string tag = a.word("tag");
  a.end();
  Json paths = Json::array();
  for (GameObject* o : cx.engine().world().findAllWithTag(tag)) paths.push_back(o->path());
  return Answer::of(std::move(paths));
}

SettingType settingType(const std::string& name) {
  if (name == "int") return SettingType::Int;
  if (name == "float") return SettingType::Float;
  if (name == "string") return SettingType::String;
  fail("unknown value type '" + name + "'; expected int, float or string");
}

// {"ok":true} when the value reached the database; otherwise the run still reads the
// new value, and the answer says it is not stored and why.
Answer prefSetAnswer(const Settings& s, WriteResult result) {
  if (result == WriteResult::Stored) return Answer::success();
  return Answer::of(Json{{"stored", false}, {"pending", s.pendingCount()}, {"reason", s.problem()}});
}

Answer cmdPref(Context& cx, Args& a) {
  Settings& s = cx.run.settings();
  const std::string sub = a.word("get, set, has or save");
  if (sub == "get") {
    const std::string key = a.word("key");
    const SettingType type = settingType(a.optionalWord("type").value_or("int"));
    a.end();
    switch (type) {
      case SettingType::Int: return Answer::of(s.getInt(key));
      case SettingType::Float: return Answer::of(s.getFloat(key));
      case SettingType::String: return Answer::of(s.getString(key));
    }
  }
  if (sub == "set") {
    const std::string key = a.word("key");
    const SettingType type = settingType(a.word("type"));
    if (type == SettingType::String) return prefSetAnswer(s, s.setString(key, a.restString("value")));
    const std::string text = a.word("value");
    a.end();
    if (type == SettingType::Int)
      return prefSetAnswer(
          s, s.setInt(key, int(parseInteger(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))));
    const double v = parseNumber(text);
    if (std::fabs(v) > double(std::numeric_limits<float>::max())) fail("'" + text + "' does not fit a float");
    return prefSetAnswer(s, s.setFloat(key, float(v)));
  }
  if (sub == "has") {
    const std::string key = a.word("key");
    a.end();
    return Answer::of(s.hasKey(key));
  }
  if (sub == "save") {
    a.end();
    if (s.save()) return Answer::success();
    if (s.pendingCount() > 0) fail(std::to_string(s.pendingCount()) + " values are not written yet: " + s.problem());
    if (!s.ok()) fail(s.problem() + "; its values live in memory only");
    fail(s.problem());
  }
  fail("unknown pref command '" + sub + "'; expected get, set, has or save");
}

Answer cmdKey(Context& cx, Args& a) {
  const std::string dir = a.word("down or up");
  if (dir != "down" && dir != "up") fail("expected down or up, got '" + dir + "'");
  const std::string name = a.word("key name");
  a.end();
  cx.run.input().queueKey(name, dir == "down");
  return Answer::success();
}

Answer cmdScene(Context& cx, Args& a) {
  a.end();
  const SceneManager& scenes = cx.engine().scenes();
  return Answer::of(Json{{"index", scenes.activeIndex()}, {"name", scenes.activeName()}});
}

Answer cmdTime(Context& cx, Args& a) {
  a.end();
  const Clock& c = cx.engine().clock();
  return Answer::of(Json{{"time", c.time()},
                         {"unscaledTime", c.unscaledTime()},
                         {"realtime", c.realtimeSinceStartup()},
                         {"timeSinceLevelLoad", c.timeSinceLevelLoad()},
                         {"timeScale", c.timeScale()},
                         {"frame", c.frameCount()}});
}

size_t countArg(Args& a) {
  const auto w = a.optionalWord("count");
  a.end();
  return w ? size_t(parseInteger(*w, 0, std::numeric_limits<int>::max())) : kDefaultLogLines;
}

Answer cmdLog(Context& cx, Args& a) {
  const size_t n = countArg(a);
  Json lines = Json::array();
  for (const LogLine& l : cx.engine().log().last(n)) lines.push_back(Json{{"level", logLevelName(l.level)}, {"text", l.text}});
  return Answer::of(std::move(lines));
}

Answer cmdEvents(Context& cx, Args& a) {
  const size_t n = countArg(a);
  Json events = Json::array();
  if (const EventSink* sink = cx.engine().service<EventSink>())
    for (Json& e : sink->lastEvents(n)) events.push_back(std::move(e));
  return Answer::of(std::move(events));
}

Answer cmdAds(Context& cx, Args& a) {
  const std::string_view text = a.rest();
  if (text.empty()) fail("missing JSON configuration");
  const Json config = parseJson(text);
  AdsDriver* d = cx.engine().service<AdsDriver>();
  if (!d) fail(kNoAdLayer);
  std::string err;
  if (!d->configure(config, err)) fail(err.empty() ? "the ad configuration was refused" : err);
  return Answer::success();
}

Answer cmdScreenshot(Context& cx, Args& a) {
  const std::string file = a.restString("file");
  Device& device = cx.engine().device();
  if (device.captureScreen(file)) return Answer::success();
  if (&device == &cx.run.device()) fail("no renderer in headless mode");
  fail("the screenshot could not be written to '" + file + "'");
}

Answer cmdRestart(Context& cx, Args& a) {
  a.end();
  cx.run.restart();
  if (!cx.run.startError().empty()) fail("restarted, but the start scene did not load: " + cx.run.startError());
  return Answer::success();
}

Answer cmdQuit(Context& cx, Args& a) {
  a.end();
  cx.quit = true;
  return Answer::success();
}

struct Command {
  const char* name;
  const char* usage;
  Handler run;
};

constexpr Command kCommands[] = {
    {"load", "load <index|name>", cmdLoad},
    {"step", "step <seconds>", cmdStep},
    {"frames", "frames <n>", cmdFrames},
    {"click", "click <path>", cmdWidget<&WidgetDriver::click>},
    {"press", "press <path>", cmdWidget<&WidgetDriver::press>},
    {"release", "release <path>", cmdWidget<&WidgetDriver::release>},
    {"value", "value <path> <number>", cmdValue},
    {"text", "text <path> <string>", cmdText},
    {"select", "select <path> <index>", cmdSelect},
    {"call", "call <path> <Component> <operation> [json]", cmdCall},
    {"get", "get <path> <Component>.<field>", cmdGet},
    {"set", "set <path> <Component>.<field> <json>", cmdSet},
    {"active", "active <path>", cmdActive},
    {"exists", "exists <path>", cmdExists},
    {"find-tag", "find-tag <tag>", cmdFindTag},
    {"pref", "pref get <key> [int|float|string] | pref set <key> int|float|string <value> | pref has <key> | pref save", cmdPref},
    {"key", "key down|up <name>", cmdKey},
    {"scene", "scene", cmdScene},
    {"time", "time", cmdTime},
    {"log", "log [n]", cmdLog},
    {"events", "events [n]", cmdEvents},
    {"ads", "ads <json>", cmdAds},
    {"screenshot", "screenshot <file>", cmdScreenshot},
    {"restart", "restart", cmdRestart},
    {"quit", "quit", cmdQuit},
};

}  // namespace

std::string Answer::text() const {
  if (!ok) return R"({"ok":false,"error":)" + dumpJson(Json(error)) + "}";
  if (!value) return R"({"ok":true})";
  return R"({"ok":true,"value":)" + dumpJson(*value) + "}";
}

Automation::Automation(AppRun& run) : run_(run) {}

bool Automation::finished() const { return runEnded(run_, quit_); }

std::optional<Answer> Automation::execute(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  Args args(line);
  if (args.atEnd()) return std::nullopt;
  std::string_view trimmed = line.substr(line.find_first_not_of(" \t"));
  if (trimmed.front() == '#') return std::nullopt;

  const Command* command = nullptr;
  try {
    const std::string name = args.word("command");
    for (const Command& c : kCommands)
      if (name == c.name) command = &c;
    if (!command) return Answer::failure("unknown command '" + name + "'");
    Context cx{run_, quit_};
    return command->run(cx, args);
  } catch (const CommandError& e) {
    if (command && e.message.rfind("missing ", 0) == 0)
      return Answer::failure(e.message + " (usage: " + command->usage + ")");
    return Answer::failure(e.message);
  } catch (const std::exception& e) {
    return Answer::failure(std::string(command ? command->name : "command") + " failed: " + e.what());
  }
}

int Automation::runScript(std::istream& in, std::ostream& out, bool strict) {
  std::string line;
  while (!finished() && std::getline(in, line)) {
    const std::optional<Answer> answer = execute(line);
    if (!answer) continue;
    out << answer->text() << '\n' << std::flush;
    if (!answer->ok && strict) return 1;
  }
  return 0;
}

}  // namespace rh
