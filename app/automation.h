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
class ScriptInput;

// How a script run ended.
struct ScriptEnd {
  int exitCode = 0;     // 0; 1 after a failed command under --strict or when answers cannot be written;
                        // 2 when the script cannot be read; 130 after Ctrl-C
  std::string message;  // for standard error; empty when there is nothing to say
};

// The key names the window backend produces (docs/controls.md); `key` refuses others.
bool isKnownKeyName(std::string_view name);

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

  // Reads commands until the end of `in`, finished() or Ctrl-C, writing one
  // answer line each to `out`. Under `strict` the run ends right after the
  // answer of the first failed command.
  ScriptEnd runScript(ScriptInput& in, std::ostream& out, bool strict);

  // Between the frames of a long `step` or `frames`: a `quit` arriving on
  // `input` or Ctrl-C stops the frames (the command answers how many ran).
  // runScript watches its own input; null watches nothing but Ctrl-C.
  void watch(ScriptInput* input) { watched_ = input; }

 private:
  AppRun& run_;
  ScriptInput* watched_ = nullptr;
  bool quit_ = false;
};

}  // namespace rh
