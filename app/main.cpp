// railhaven: the game. Without --headless it opens the window (when the
// desktop backend is built); with it, it answers automation commands.
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "app/app_run.h"
#include "app/automation.h"
#include "app/command_line.h"
#ifdef RH_HAVE_DESKTOP
#include "app/desktop_main.h"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  rh::CommandLine line;
  std::string error;
#ifdef RH_HAVE_DESKTOP
  rh::DesktopCommandLine desktop;
  if (!rh::extractDesktopOptions(args, desktop, error)) {
    std::cerr << "railhaven: " << error << "\n" << rh::usageText() << rh::desktopUsageText();
    return 2;
  }
#endif
  if (!rh::parseCommandLine(args, line, error)) {
    std::cerr << "railhaven: " << error << "\n" << rh::usageText();
    return 2;
  }
  if (line.help) {
    std::cout << rh::usageText();
#ifdef RH_HAVE_DESKTOP
    std::cout << rh::desktopUsageText();
#endif
    return 0;
  }
#ifdef RH_HAVE_DESKTOP
  if (line.headless && !desktop.firstGiven.empty()) {
    std::cerr << "railhaven: option " << desktop.firstGiven << " is for the window and cannot be used with --headless\n";
    return 2;
  }
  if (!line.headless) {
    try {
      return rh::runDesktop(line, desktop);
    } catch (const std::exception& e) {
      std::cerr << "railhaven: " << e.what() << "\n";
      return 1;
    }
  }
#else
  if (!line.headless) std::cerr << "no desktop window in this build yet; running headless on the start scene\n";
#endif

  std::ifstream scriptFile;
  if (line.script) {
    scriptFile.open(*line.script);
    if (!scriptFile) {
      std::cerr << "railhaven: cannot open script " << line.script->string() << "\n";
      return 2;
    }
  }

  try {
    rh::AppRun run(line.run);
    if (!run.startError().empty()) {
      std::cerr << "railhaven: " << run.startError() << "\n";
      return 1;
    }
    rh::Automation automation(run);
    return automation.runScript(line.script ? scriptFile : std::cin, std::cout, line.strict);
  } catch (const std::exception& e) {
    std::cerr << "railhaven: " << e.what() << "\n";
    return 1;
  }
}
