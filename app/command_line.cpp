/*
 * Turns the argument strings into a CommandLine, or into an error sentence about the first
 * argument that is wrong. parseCommandLine splits each argument with OptionArg::split, then lets
 * flag() or value() check its form; value() may move the shared index past an argument it
 * consumed. Numbers go on through parseWhole for their range. Results gather in a local object, so
 * the caller's CommandLine changes only when the whole list has parsed.
 */
#include "app/command_line.h"

#include <charconv>
#include <limits>

namespace rh {

namespace {

template <class T>
bool parseWhole(const std::string& text, T lo, T hi, T& out) {
  T v{};
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars stops at the first character that is not part of the number, so the ptr test is
  // what refuses trailing text: "60x" reads 60 and leaves ptr on the x. Overflow and empty text
  // show up in ec. On failure `out` keeps its old value.
  if (ec != std::errc() || ptr != text.data() + text.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

std::string usageText() {
  return "usage: railhaven [options]\n"
         "  --headless          run without a window, reading automation commands\n"
         "  --script FILE       commands to run (default: standard input)\n"
         "  --data-dir DIR      folder of the stored settings (default: $XDG_DATA_HOME/railhaven,\n"
         "                      else ~/.local/share/railhaven)\n"
         "  --assets DIR        assets folder (default: the one this build was made from)\n"
         "  --scene INDEX|NAME  start scene (default: build index 0)\n"
         "  --seed N            seed of the random generator (default 1)\n"
         "  --fps N             headless frames per second, " +
         std::to_string(AppRun::kMinFps) + " to " + std::to_string(AppRun::kMaxFps) +
         " (default 60)\n"
         "  --strict            a failed command ends the run with exit code 1\n"
         "  --verbose           echo log lines to standard error\n"
         "  --help              show this text\n"
         "Commands and answers: docs/automation.md\n";
}

OptionArg OptionArg::split(const std::string& a) {
  OptionArg arg;
  arg.name = a;
  // Splits at the first '=' only, so "--script=a=b" gives the name "--script" and the value "a=b".
  // Without a leading "--" the argument stays whole.
  if (const size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
    arg.inlineValue = a.substr(eq + 1);
    arg.name.resize(eq);
  }
  return arg;
}

bool OptionArg::flag(std::string& error) const {
  if (!inlineValue) return true;
  error = "option " + name + " takes no value";
  return false;
}

bool OptionArg::value(const std::vector<std::string>& args, size_t& i, std::string& v, std::string& error) const {
  if (inlineValue) {
    v = *inlineValue;
  } else if (i + 1 < args.size()) {
    // Moves the caller's index too, so the parsing loop does not read the value again as an
    // option.
    v = args[++i];
  } else {
    error = "option " + name + " needs a value";
    return false;
  }
  // Catches both "--script=" and an empty next argument.
  if (v.empty()) {
    error = "option " + name + " needs a non-empty value";
    return false;
  }
  return true;
}

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
  CommandLine line;
  for (size_t i = 0; i < args.size(); ++i) {
    const OptionArg arg = OptionArg::split(args[i]);
    const std::string& name = arg.name;
    auto flag = [&] { return arg.flag(error); };
    auto value = [&](std::string& v) { return arg.value(args, i, v, error); };
    std::string v;
    if (name == "--headless") {
      if (!flag()) return false;
      line.headless = true;
    } else if (name == "--strict") {
      if (!flag()) return false;
      line.strict = true;
    } else if (name == "--verbose") {
      if (!flag()) return false;
      line.run.verbose = true;
    } else if (name == "--help" || name == "-h") {
      if (!flag()) return false;
      line.help = true;
    } else if (name == "--script") {
      if (!value(v)) return false;
      line.script = v;
    } else if (name == "--data-dir") {
      if (!value(v)) return false;
      line.run.dataDir = v;
    } else if (name == "--assets") {
      if (!value(v)) return false;
      line.run.assetsDir = v;
    } else if (name == "--scene") {
      if (!value(v)) return false;
      line.run.scene = v;
    } else if (name == "--seed") {
      if (!value(v)) return false;
      if (!parseWhole<uint64_t>(v, 0, std::numeric_limits<uint64_t>::max(), line.run.seed)) {
        error = "--seed needs a whole number from 0 to " + std::to_string(std::numeric_limits<uint64_t>::max()) +
                ", got '" + v + "'";
        return false;
      }
    } else if (name == "--fps") {
      if (!value(v)) return false;
      if (!parseWhole<int>(v, AppRun::kMinFps, AppRun::kMaxFps, line.run.fps)) {
        error = "--fps needs a whole number from " + std::to_string(AppRun::kMinFps) + " to " +
                std::to_string(AppRun::kMaxFps) + ", got '" + v + "'";
        return false;
      }
    } else {
      // Quotes the argument as typed, with any "=value"; `i` has not moved, since value() did not
      // run on this path.
      error = "unknown option '" + args[i] + "'";
      return false;
    }
  }
  out = std::move(line);
  return true;
}

}  // namespace rh
