#pragma once
// `railhaven` in a window: the desktop backend around one application run,
// with automation scripts read between frames.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/app_run.h"
#include "app/command_line.h"

namespace rh {

class DesktopBackend;

// The options only the window knows.
struct DesktopCommandLine {
  bool fullscreen = false;
  int width = 1280;   // window size, pixels
  int height = 720;
  std::optional<std::filesystem::path> screenshot;  // written after `frames` frames, then the run ends
  std::optional<int64_t> frames;                    // frames of fixed 1/fps time, then the run ends
  bool stats = false;                               // print frame-time figures at the end
  bool silent = false;                              // open no sound device
  int samples = -1;                                 // --msaa: samples a pixel (-1: by the GL renderer, 0 = off)
  std::string firstGiven;                           // the first of these options given ("" = none)
};

// Takes the window options out of `args`, leaving the others for
// parseCommandLine. False with `error` for a bad value.
bool extractDesktopOptions(std::vector<std::string>& args, DesktopCommandLine& out, std::string& error);
std::string desktopUsageText();

// The run part that plugs `backend` into each run (made first, so later parts
// find the Mixer service).
RunPartFactory desktopRunPart(DesktopBackend& backend);

// Opens the window and plays until it is closed, the game quits, a `quit`
// command runs, or the --frames count is reached. Returns the exit code; on a
// missing display, OpenGL or font it prints what is missing and returns 1.
int runDesktop(CommandLine& line, const DesktopCommandLine& desktop);

}  // namespace rh
