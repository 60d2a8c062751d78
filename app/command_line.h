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
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

std::string usageText();

}  // namespace rh
