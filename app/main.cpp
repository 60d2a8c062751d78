// railhaven: the game. Without --headless it opens the window (when the
// desktop backend is built); with it, it answers automation commands.
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "app/app_run.h"
#include "app/automation.h"
#include "app/command_line.h"
#include "app/script_input.h"
#ifdef RH_HAVE_DESKTOP
#include "app/desktop_main.h"
#endif

// Parses the options, then either hands over to the window or runs the script headless. Bad
// options and a script that cannot be opened return 2, a run that cannot start returns 1, and
// otherwise the run decides.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  rh::CommandLine line;
  std::string error;
#ifdef RH_HAVE_DESKTOP
  rh::DesktopCommandLine desktop;
  // Takes the window options out first: "--stats --seed 7" leaves "--seed 7" for parseCommandLine.
  if (!rh::extractDesktopOptions(args, desktop, error)) {
    std::cerr << "railhaven: " << error << "\n" << rh::usageText() << rh::desktopUsageText();
    return 2;
  }
#endif
  if (!rh::parseCommandLine(args, line, error)) {
    std::cerr << "railhaven: " << error << "\n" << rh::usageText();
    return 2;
  }
  // Reached only after all options parsed, so a wrong option beside --help still gives the error
  // and exit code 2.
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
  // Each path in this block returns, so with the desktop built in, the code below runs only for
  // --headless.
  if (!line.headless) {
    try {
      return rh::runDesktop(line, desktop);
    } catch (const std::exception& e) {
      std::cerr << "railhaven: " << e.what() << "\n";
      return 1;
    }
  }
#else
  if (!line.headless)
    std::cerr << "this build has no desktop window (SDL2 or OpenGL was missing when it was built); running headless "
                 "on the start scene\n";
#endif

  std::unique_ptr<rh::ScriptInput> input;
  if (line.script) {
    input = rh::ScriptInput::open(*line.script, error);
    if (!input) {
      std::cerr << "railhaven: " << error << "\n";
      return 2;
    }
  } else {
    input = std::make_unique<rh::ScriptInput>(STDIN_FILENO);
  }
  // A closed pipe on standard output is reported like a full disk, not by a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  rh::installInterruptHandler();

  try {
    rh::AppRun run(line.run);
    // A failed start can show up as this text or as an exception; both end with exit code 1.
    if (!run.startError().empty()) {
      std::cerr << "railhaven: " << run.startError() << "\n";
      return 1;
    }
    rh::Automation automation(run);
    // Answers go to standard output and messages to standard error, so a program reading the
    // answers meets only JSON lines.
    const rh::ScriptEnd end = automation.runScript(*input, std::cout, line.strict);
    if (!end.message.empty()) std::cerr << "railhaven: " << end.message << "\n";
    return end.exitCode;
  } catch (const std::exception& e) {
    std::cerr << "railhaven: " << e.what() << "\n";
    return 1;
  }
}
