#include "app/automation.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <stdexcept>

#include "app/app_run.h"
#include "app/script_input.h"
#include "backends/headless/headless_device.h"
#include "platform/core/engine.h"
#include "platform/data/assets.h"
#include "platform/data/binding.h"
#include "platform/data/connection.h"
#include "platform/data/json_reader.h"
#include "platform/data/static_registry.h"
#include "platform/input/input.h"
#include "platform/settings/settings.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scheduler.h"

namespace rh {

namespace {

constexpr int64_t kMaxFramesPerCommand = 10'000'000;
constexpr size_t kDefaultLogLines = 20;
constexpr const char* kNoUiLayer = "widget commands need the UI layer, which this run has not installed";
constexpr const char* kNoAdLayer = "simulated ads need the SDK layer, which this run has not installed";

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

// The JSON library's wording ("[json.exception.parse_error.101] ... syntax
// error while parsing value - invalid literal; last read: 'no'") in plain words.
std::string plainJsonMessage(std::string what) {
  if (what.rfind("[json.exception.", 0) == 0 && what.find("] ") != std::string::npos) what.erase(0, what.find("] ") + 2);
  std::string where;
  // The reader's "line 1, column 4 (byte 3): " prefix; a command's value is on one line.
  if (what.rfind("line 1, column ", 0) == 0) {
    const size_t colon = what.find(": ");
    const size_t paren = what.find(" (byte ");
    where = " at column " + what.substr(15, std::min(paren, colon) - 15);
    what.erase(0, colon == std::string::npos ? what.size() : colon + 2);
  }
  if (const size_t dash = what.find(" - "); what.rfind("syntax error while parsing ", 0) == 0 && dash != std::string::npos)
    what.erase(0, dash + 3);
  if (const size_t lastRead = what.find("; last read: "); lastRead != std::string::npos) what.resize(lastRead);
  static constexpr std::pair<std::string_view, std::string_view> kPlain[] = {
      {"number overflow", "number out of range"},
      {"unexpected end of input", "the value ends too early"},
      {"invalid literal", "expected a value (number, string, list, object, true, false or null)"},
      {"invalid number", "expected a number"},
      {"type must be number", "expected a number"},
      {"type must be string", "expected a string"},
      {"type must be boolean", "expected true or false"},
      {"type must be array", "expected a list"},
      {"type must be object", "expected an object"},
  };
  for (const auto& [library, plain] : kPlain)
    if (what.find(library) != std::string::npos) return std::string(plain) + where;
  if (const size_t expected = what.find("; expected end of input"); expected != std::string::npos)
    return what.substr(0, expected) + " after the value" + where;
  return what + where;
}

Json parseJson(std::string_view text) {
  Json out;
  std::string error;
  // The scene loader's reader and caps: a line nested thousands deep is
  // refused at level 64 instead of being built in memory.
  if (!readJsonString(text, out, error)) {
    const std::string shown = text.size() > 60 ? std::string(text.substr(0, 57)) + "..." : std::string(text);
    fail("bad JSON '" + shown + "': " + plainJsonMessage(error));
  }
  return out;
}

bool allFinite(const Json& j) {
  if (j.is_number_float()) return std::isfinite(j.get<double>());
  if (j.is_array() || j.is_object()) return std::all_of(j.begin(), j.end(), [](const Json& e) { return allFinite(e); });
  return true;
}

// Seq of the next log line: errors logged from here on belong to the command.
uint64_t nextLogSeq(const Log& log) { return log.lines().empty() ? 0 : log.lines().back().seq + 1; }

std::optional<std::string> firstErrorSince(const Log& log, uint64_t seq) {
  for (const LogLine& l : log.lines())
    if (l.seq >= seq && l.level == LogLevel::Error) return l.text;
  return std::nullopt;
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

constexpr const char* kNamedKeys[] = {
    "Escape", "Space", "Return", "KeypadEnter", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp",
    "PageDown", "Up", "Down", "Left", "Right", "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt",
    "RightAlt", "Minus", "Equals", "Comma", "Period", "Slash", "Backslash", "Semicolon", "Quote", "LeftBracket",
    "RightBracket", "BackQuote", "Gamepad A", "Gamepad B", "Gamepad X", "Gamepad Y", "Gamepad Back", "Gamepad Guide",
    "Gamepad Start", "Gamepad LeftStick", "Gamepad RightStick", "Gamepad LeftShoulder", "Gamepad RightShoulder",
    "Gamepad DpadUp", "Gamepad DpadDown", "Gamepad DpadLeft", "Gamepad DpadRight"};

// "F1".."F12", "Keypad0".."Keypad9": a prefix and a number in a range.
bool numberedKey(std::string_view name, std::string_view prefix, int lo, int hi) {
  if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return false;
  const std::string_view digits = name.substr(prefix.size());
  if (digits.size() > 1 && digits[0] == '0') return false;
  int v = 0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  return ec == std::errc() && ptr == digits.data() + digits.size() && v >= lo && v <= hi;
}

std::string lowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string unknownKeyMessage(const std::string& name) {
  std::string message = "unknown key '" + name + "'";
  // Names are case-sensitive; the likeliest slip is the case.
  std::vector<std::string> candidates(std::begin(kNamedKeys), std::end(kNamedKeys));
  if (name.size() == 1) candidates.push_back(std::string(1, char(std::toupper(static_cast<unsigned char>(name[0])))));
  for (int i = 1; i <= 12; ++i) candidates.push_back("F" + std::to_string(i));
  for (int i = 0; i <= 9; ++i) candidates.push_back("Keypad" + std::to_string(i));
  for (const std::string& c : candidates)
    if (lowerCase(c) == lowerCase(name) && isKnownKeyName(c)) return message + "; did you mean '" + c + "'?";
  return message + " (names are case-sensitive: A to Z, 0 to 9, F1 to F12, Space, Return, Escape, Up, ..., "
                   "Gamepad A, ...; docs/controls.md lists them)";
}

const char* waitName(WaitKind kind) {
  switch (kind) {
    case WaitKind::Seconds: return "seconds";
    case WaitKind::RealSeconds: return "realSeconds";
    case WaitKind::NextFrame: return "nextFrame";
    case WaitKind::PhysicsStep: return "physicsStep";
    case WaitKind::EndOfFrame: return "endOfFrame";
    case WaitKind::Condition: return "condition";
    case WaitKind::Routine: return "routine";
    case WaitKind::None: break;
  }
  return "running";
}

// The engine's device, not the run's headless one: a backend part may have replaced it.
bool runEnded(const AppRun& run, bool quit) { return quit || run.engine().device().quitRequested(); }

struct Context {
  AppRun& run;
  bool& quit;
  ScriptInput* watched;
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
  // Whole frames until at least `seconds` of unscaled time have passed; the
  // small allowance keeps float rounding from adding a frame. In double: a
  // huge count must reach the cap check, not overflow an integer.
  double framesFor(double seconds) const { return std::max(0.0, std::ceil(seconds / double(run.frameTime()) - 1e-6)); }
  // Looked at every few frames: a poll of the input is a system call.
  bool stopRequested(int64_t ran) const {
    if (ran % 16 != 0) return false;
    return interruptRequested() || (watched && watched->quitArrived());
  }
  int64_t runFrames(int64_t n) const {
    int64_t ran = 0;
    for (; ran < n && !finished() && !stopRequested(ran + 1); ++ran) run.frame();
    return ran;
  }
};

using Handler = Answer (*)(Context&, Args&);

Answer cmdLoad(Context& cx, Args& a) {
  const std::string which = a.word("scene index or name");
  a.end();
  SceneManager& scenes = cx.engine().scenes();
  const SceneEntry* found = scenes.entryFor(which);
  if (!found) fail(sceneNotFound(scenes, which));
  const SceneEntry e = *found;
  std::string err;
  if (!scenes.loadNow(e, &err)) fail("scene '" + e.name + "' did not load: " + err);
  return Answer::of(Json{{"index", e.index}, {"name", e.name}});
}

Answer cmdStep(Context& cx, Args& a) {
  const double seconds = parseNumber(a.word("seconds"));
  a.end();
  if (seconds < 0) fail("step needs 0 or more seconds");
  const double n = cx.framesFor(seconds);
  if (n > double(kMaxFramesPerCommand))
    fail("step of " + Json(seconds).dump() + " s would run more than " + std::to_string(kMaxFramesPerCommand) + " frames");
  return Answer::of(cx.runFrames(int64_t(n)));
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
  const Log& log = cx.engine().log();
  const Json before = f->write(*c);
  const uint64_t firstNew = nextLogSeq(log);
  const bool taken = f->read(*c, value, ctx);
  // A setter may refuse by logging why, or take the value and end up
  // non-finite (a world position under a parent scaled to 0); either way the
  // caller must hear it, and a non-finite result must not stay on the object.
  if (const std::optional<std::string> refused = firstErrorSince(log, firstNew))
    fail("field '" + f->name + "' refused the value: " + *refused);
  if (!taken) fail(ctx.errors().empty() ? "field '" + f->name + "' refused the value" : ctx.errors());
  if (!allFinite(f->write(*c))) {
    WorldContext undo(cx.engine().world(), cx.run.assets());
    f->read(*c, before, undo);
    fail("field '" + f->name + "' refused the value: it would not be finite on " + o.path());
  }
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
  if (!isKnownKeyName(name)) fail(unknownKeyMessage(name));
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

Answer cmdApp(Context& cx, Args& a) {
  const std::string what = a.word("pause or resume");
  a.end();
  if (what != "pause" && what != "resume") fail("expected pause or resume, got '" + what + "'");
  cx.engine().notifyApplicationPause(what == "pause");
  return Answer::success();
}

Answer cmdScreenshot(Context& cx, Args& a) {
  const std::string file = a.restString("file");
  Device& device = cx.engine().device();
  const uint64_t firstNew = nextLogSeq(cx.engine().log());
  if (device.captureScreen(file)) return Answer::success();
  if (&device == &cx.run.device()) fail("no renderer in headless mode");
  // The renderer logs why (full disk, missing folder); that is the answer.
  if (const std::optional<std::string> why = firstErrorSince(cx.engine().log(), firstNew)) fail(*why);
  fail("the screenshot could not be written to '" + file + "'");
}

Answer cmdTimescale(Context& cx, Args& a) {
  const std::optional<std::string> text = a.optionalWord("time scale");
  a.end();
  Clock& clock = cx.engine().clock();
  if (!text) return Answer::of(clock.timeScale());
  const double v = parseNumber(*text);
  // The clock caps large values silently; a script asking for more is told.
  if (v < 0 || v > double(Clock::kMaxTimeScale))
    fail("time scale must be from 0 to " + std::to_string(int(Clock::kMaxTimeScale)) + ", got '" + *text + "'");
  if (!clock.setTimeScale(float(v))) fail("the clock refused time scale '" + *text + "'");
  return Answer::success();
}

Answer cmdPending(Context& cx, Args& a) {
  const std::optional<std::string> path = a.optionalWord("path");
  a.end();
  const GameObject* object = path ? &cx.object(*path) : nullptr;
  const Scheduler& scheduler = cx.engine().scheduler();
  const Clock& clock = cx.engine().clock();
  Json calls = Json::array();
  for (const Scheduler::PendingCall& c : scheduler.listPendingCalls(object))
    calls.push_back(Json{{"object", c.target->gameObject().path()},
                         {"component", std::string(c.target->typeName())},
                         {"operation", c.op->name},
                         {"in", std::max(0.0, c.due - clock.time())},
                         {"time", "scaled"},
                         {"repeat", c.period}});
  Json routines = Json::array();
  for (const Scheduler::PendingRoutine& r : scheduler.listRoutines(object)) {
    Json entry{{"object", r.host->gameObject().path()}, {"component", std::string(r.host->typeName())},
               {"wait", waitName(r.wait)}};
    if (r.wait == WaitKind::Seconds) {
      entry["in"] = std::max(0.0, r.wake - clock.time());
      entry["time"] = "scaled";
    } else if (r.wait == WaitKind::RealSeconds) {
      entry["in"] = std::max(0.0, r.wake - clock.realtimeSinceStartup());
      entry["time"] = "real";
    }
    routines.push_back(std::move(entry));
  }
  return Answer::of(Json{{"calls", std::move(calls)}, {"routines", std::move(routines)}});
}

void listTree(const GameObject& o, int64_t depthLeft, Json& out) {
  Json components = Json::array();
  for (const auto& c : o.components()) {
    if (c.get() == static_cast<const Component*>(&o.transform())) continue;
    std::string name(c->typeName());
    if (!c->enabled()) name += " (disabled)";
    components.push_back(std::move(name));
  }
  out.push_back(Json{{"path", o.path()},
                     {"active", o.activeSelf()},
                     {"activeInHierarchy", o.activeInHierarchy()},
                     {"components", std::move(components)}});
  if (depthLeft == 0) return;
  for (const GameObject* child : o.children()) listTree(*child, depthLeft - 1, out);
}

Answer cmdTree(Context& cx, Args& a) {
  const std::optional<std::string> path = a.optionalWord("path");
  const std::optional<std::string> depthText = a.optionalWord("depth");
  a.end();
  const int64_t depth = depthText ? parseInteger(*depthText, 0, std::numeric_limits<int>::max()) : -1;
  Json out = Json::array();
  if (!path || *path == "/") {
    for (const GameObject* root : cx.engine().world().roots()) listTree(*root, depth, out);
  } else {
    listTree(cx.object(*path), depth, out);
  }
  return Answer::of(std::move(out));
}

// "2024-06-02T08:30:00" or "2024-06-02T08:30": a local date-time, each part in range.
std::optional<LocalDateTime> parseLocalDateTimeText(std::string_view t) {
  auto digits = [&t](size_t at, size_t n, int& out) {
    if (at + n > t.size()) return false;
    out = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
      out = out * 10 + (t[i] - '0');
    }
    return true;
  };
  LocalDateTime d;
  if (t.size() != 16 && t.size() != 19) return std::nullopt;
  if (!digits(0, 4, d.year) || t[4] != '-' || !digits(5, 2, d.month) || t[7] != '-' || !digits(8, 2, d.day) ||
      t[10] != 'T' || !digits(11, 2, d.hour) || t[13] != ':' || !digits(14, 2, d.minute))
    return std::nullopt;
  if (t.size() == 19 && (t[16] != ':' || !digits(17, 2, d.second))) return std::nullopt;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.month < 1 || d.month > 12) return std::nullopt;
  const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
  const int days = kDays[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
  if (d.day < 1 || d.day > days || d.hour > 23 || d.minute > 59 || d.second > 59) return std::nullopt;
  return d;
}

// The game-facing calls the record keeps for `device calls`; queries are left out.
constexpr const char* kDeviceCallKinds[] = {"vibrate", "openUrl", "quit", "setScreenSleep", "setActivityIndicator"};

Answer cmdDevice(Context& cx, Args& a) {
  const std::string sub = a.word("language, time or calls");
  HeadlessDevice& device = cx.run.device();
  if (&cx.engine().device() != &device) fail("device: the window's device is the real one; run with --headless");
  if (sub == "language") {
    const std::string name = a.restString("language name");
    if (name.empty()) fail("missing language name");
    device.setSystemLanguage(name);
    return Answer::success();
  }
  if (sub == "time") {
    const std::string text = a.word("date-time");
    a.end();
    const std::optional<LocalDateTime> t = parseLocalDateTimeText(text);
    if (!t) fail("'" + text + "' is not a local date-time; expected YYYY-MM-DDTHH:MM[:SS], e.g. 2024-06-02T08:30:00");
    device.setLocalDateTime(*t);
    return Answer::success();
  }
  if (sub == "calls") {
    const std::optional<std::string> kind = a.optionalWord("kind");
    a.end();
    const auto known = [](std::string_view k) {
      return std::find_if(std::begin(kDeviceCallKinds), std::end(kDeviceCallKinds),
                          [k](const char* n) { return k == n; }) != std::end(kDeviceCallKinds);
    };
    if (kind && !known(*kind)) {
      std::string list;
      for (const char* n : kDeviceCallKinds) list += (list.empty() ? "" : ", ") + std::string(n);
      fail("unknown call kind '" + *kind + "' (known: " + list + ")");
    }
    Json out = Json::array();
    for (const DeviceCall& c : device.calls())
      if (kind ? c.kind == *kind : known(c.kind)) out.push_back(Json{{"kind", c.kind}, {"args", c.args}});
    return Answer::of(std::move(out));
  }
  fail("expected language, time or calls, got '" + sub + "'");
}

Answer cmdStatic(Context& cx, Args& a) {
  const std::string sub = a.word("get or set");
  if (sub != "get" && sub != "set") fail("expected get or set, got '" + sub + "'");
  const std::string name = a.word("<Class>.<name>");
  const StaticRegistry::Entry* e = StaticRegistry::instance().find(name);
  if (!e) {
    std::string list;
    for (const std::string& n : StaticRegistry::instance().names()) list += (list.empty() ? "" : ", ") + n;
    fail("unknown static '" + name + "' (known: " + list + ")");
  }
  if (sub == "get") {
    a.end();
    return Answer::of(e->get());
  }
  const std::string_view text = a.rest();
  if (text.empty()) fail("missing JSON value");
  const Json value = parseJson(text);
  WorldContext ctx(cx.engine().world(), cx.run.assets());
  std::string err;
  if (!e->set(value, ctx, err)) fail("static '" + name + "' refused the value: " + (err.empty() ? ctx.errors() : err));
  return Answer::success();
}

Answer cmdHelp(Context& cx, Args& a);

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
  const char* what;  // one line for `help`
  Handler run;
};

constexpr Command kCommands[] = {
    {"help", "help", "this list", cmdHelp},
    {"load", "load <index|name>", "load a scene of the build list now", cmdLoad},
    {"scene", "scene", "the running scene's index and name", cmdScene},
    {"step", "step <seconds>", "run frames until that much unscaled time has passed; answers the frames", cmdStep},
    {"frames", "frames <n>", "run n frames", cmdFrames},
    {"time", "time", "frame count, scaled, unscaled and real time, time scale", cmdTime},
    {"timescale", "timescale [value]", "read or set the time scale (0 to 100)", cmdTimescale},
    {"pending", "pending [path]", "delayed calls and running routines of an object, or of all", cmdPending},
    {"tree", "tree [path|/] [depth]", "objects with their active state and components", cmdTree},
    {"exists", "exists <path>", "whether an object is at that path", cmdExists},
    {"active", "active <path>", "whether the object is active in the hierarchy", cmdActive},
    {"find-tag", "find-tag <tag>", "paths of the active objects with that tag", cmdFindTag},
    {"get", "get <path> <Component>.<field>", "a field's value", cmdGet},
    {"set", "set <path> <Component>.<field> <json>", "set a field as a scene file would", cmdSet},
    {"call", "call <path> <Component> <operation> [json]", "run an operation", cmdCall},
    {"click", "click <path>", "click a UI widget", cmdWidget<&WidgetDriver::click>},
    {"press", "press <path>", "press a UI widget and hold it", cmdWidget<&WidgetDriver::press>},
    {"release", "release <path>", "release the pressed widget", cmdWidget<&WidgetDriver::release>},
    {"value", "value <path> <number>", "set a slider or scrollbar", cmdValue},
    {"text", "text <path> <string>", "type into an input field", cmdText},
    {"select", "select <path> <index>", "choose a drop-down option", cmdSelect},
    {"key", "key down|up <name>", "press or release a key at the next frame", cmdKey},
    {"pref", "pref get <key> [int|float|string] | pref set <key> int|float|string <value> | pref has <key> | pref save", "stored settings", cmdPref},
    {"log", "log [n]", "the last n log lines (default 20)", cmdLog},
    {"events", "events [n]", "the last n analytics and revenue events (default 20)", cmdEvents},
    {"ads", "ads <json>", "configure the simulated ads and remote configuration ({\"rewarded\":\"closed_early\"})", cmdAds},
    {"device", "device language <name> | device time <YYYY-MM-DDTHH:MM[:SS]> | device calls [kind]",
     "the headless device: its system language, its local date-time, the calls the game made", cmdDevice},
    {"static", "static get <Class>.<name> | static set <Class>.<name> <json>", "read or set a registered run static",
     cmdStatic},
    {"app", "app pause|resume", "the application goes to the background or comes back", cmdApp},
    {"screenshot", "screenshot <file>", "write the next rendered frame as PNG (window only)", cmdScreenshot},
    {"restart", "restart", "a fresh application run on the same options", cmdRestart},
    {"quit", "quit", "end the program", cmdQuit},
};

Answer cmdHelp(Context&, Args& a) {
  a.end();
  Json lines = Json::array();
  for (const Command& c : kCommands) lines.push_back(std::string(c.usage) + ": " + c.what);
  return Answer::of(std::move(lines));
}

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
    if (!command) return Answer::failure("unknown command '" + name + "' (help lists the commands)");
    Context cx{run_, quit_, watched_};
    return command->run(cx, args);
  } catch (const CommandError& e) {
    if (command && e.message.rfind("missing ", 0) == 0)
      return Answer::failure(e.message + " (usage: " + command->usage + ")");
    return Answer::failure(e.message);
  } catch (const Json::exception& e) {
    // A value the codecs let through to the JSON library (a number too large
    // for its field, a missing element) fails there.
    return Answer::failure(std::string(command ? command->name : "command") + ": " + plainJsonMessage(e.what()));
  } catch (const std::exception& e) {
    return Answer::failure(std::string(command ? command->name : "command") + " failed: " + e.what());
  }
}

ScriptEnd Automation::runScript(ScriptInput& in, std::ostream& out, bool strict) {
  ScriptInput* const outer = watched_;
  watched_ = &in;
  ScriptEnd end;
  std::string line;
  while (!finished() && !interruptRequested()) {
    const ScriptInput::Read r = in.next(line);
    if (r == ScriptInput::Read::End) break;
    if (r == ScriptInput::Read::Failed) {
      end = {2, "cannot read the commands: " + in.error()};
      break;
    }
    const std::optional<Answer> answer =
        r == ScriptInput::Read::TooLong
            ? Answer::failure("line longer than " + std::to_string(ScriptInput::kMaxLineBytes) + " bytes; not run")
            : execute(line);
    if (!answer) continue;
    errno = 0;
    out << answer->text() << '\n' << std::flush;
    if (!out) {
      // Closed or full: every later answer would be lost too.
      end = {1, std::string("cannot write the answers") + (errno ? std::string(": ") + std::strerror(errno) : "")};
      break;
    }
    if (!answer->ok && strict) {
      end.exitCode = 1;
      break;
    }
  }
  if (end.exitCode == 0 && interruptRequested()) end = {130, "interrupted"};
  watched_ = outer;
  return end;
}

bool isKnownKeyName(std::string_view name) {
  if (name.size() == 1) return (name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9');
  if (numberedKey(name, "F", 1, 12) || numberedKey(name, "Keypad", 0, 9)) return true;
  return std::find(std::begin(kNamedKeys), std::end(kNamedKeys), name) != std::end(kNamedKeys);
}

}  // namespace rh
