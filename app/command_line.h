#pragma once
// The options of the `railhaven` executable, parsed into what one run needs.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/app_run.h"

namespace rh {

struct CommandLine {
  AppRunOptions run;
  std::optional<std::filesystem::path> script;  // commands file; none = standard input
  bool headless = false;
  bool strict = false;  // a failed command ends the run with exit code 1
  bool help = false;
};

// `args` excludes the program name. On failure `error` says which option and why.
// One argument split into "--name" and an optional "=value", with the checks
// every option parser of the executable shares.
struct OptionArg {
  std::string name;
  std::optional<std::string> inlineValue;
  static OptionArg split(const std::string& arg);
  // A flag: refuses "--name=value".
  bool flag(std::string& error) const;
  // The option's value, inline or the next argument (advancing `i`); never empty.
  bool value(const std::vector<std::string>& args, size_t& i, std::string& v, std::string& error) const;
};

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

std::string usageText();

}  // namespace rh
