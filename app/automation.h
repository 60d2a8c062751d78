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

#include <nlohmann/json.hpp>

#include "platform/core/automation_hooks.h"
#include "platform/core/type_info.h"

namespace rh {

class AppRun;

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
