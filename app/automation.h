#pragma once
// The automation protocol: one command a line in, one JSON answer a line out.
// `railhaven --headless` feeds it a script; C++ tests call execute() directly:
//   AppRun run(options);
//   Automation automation(run);
//   Answer a = *automation.execute("pref get HighScoreDB int");
// The command list with examples is in docs/automation.md.
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/type_info.h"

namespace rh {

class AppRun;

// Drives UI widgets for the click/press/release/value/text/select commands.
// The UI layer implements it and installs it on its run's engine with
// `engine.setService<WidgetDriver>(&driver)`; each call reports why it could
// not act through `err`.
class WidgetDriver {
 public:
  virtual ~WidgetDriver() = default;
  virtual bool click(GameObject& widget, std::string& err) = 0;
  virtual bool press(GameObject& widget, std::string& err) = 0;
  virtual bool release(GameObject& widget, std::string& err) = 0;
  virtual bool value(GameObject& widget, double value, std::string& err) = 0;
  virtual bool text(GameObject& widget, std::string text, std::string& err) = 0;
  virtual bool select(GameObject& widget, int index, std::string& err) = 0;
};

// Analytics and revenue events as recorded by the SDK layer, which installs
// it with `engine.setService<EventSink>(&sink)`. With none installed the
// `events` command answers an empty list.
class EventSink {
 public:
  virtual ~EventSink() = default;
  // The last `n` events, oldest first, each one JSON object.
  virtual std::vector<Json> lastEvents(size_t n) const = 0;
};

// Configures the simulated ad network (fill, delays) for the `ads` command;
// installed by the SDK layer with `engine.setService<AdsDriver>(&driver)`.
class AdsDriver {
 public:
  virtual ~AdsDriver() = default;
  virtual bool configure(const Json& config, std::string& err) = 0;
};

// The answer to one command.
struct Answer {
  bool ok = true;
  std::optional<Json> value;  // queries only
  std::string error;          // when !ok
  // {"ok":true}, {"ok":true,"value":...} or {"ok":false,"error":"..."}.
  std::string text() const;
  static Answer success() { return {}; }
  static Answer of(Json value) { return Answer{true, std::move(value), {}}; }
  static Answer failure(std::string error) { return Answer{false, std::nullopt, std::move(error)}; }
};

class Automation {
 public:
  explicit Automation(AppRun& run);

  // Runs one command line. Blank lines and lines starting with '#' answer
  // nothing (nullopt).
  std::optional<Answer> execute(std::string_view line);

  // True after `quit`, or once game code asked the device to quit.
  bool finished() const;

  // Reads commands until the end of `in` or until finished(), writing one
  // answer line each to `out`. Returns the exit code: 0, or 1 when `strict`
  // and a command failed (the run ends right after that command's answer).
  int runScript(std::istream& in, std::ostream& out, bool strict);

 private:
  AppRun& run_;
  bool quit_ = false;
};

}  // namespace rh
