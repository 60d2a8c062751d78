/*
 * Plays the game in a window and lets a script drive it between frames. runDesktop opens the
 * script input, then the backend, then builds an AppRun with the backend plugged in as its first
 * part, and hands both to a Session. Session::play alternates script commands and frames in one
 * loop until the window closes, a command or the game quits, or the frame count runs out. The
 * backend must outlive the run, because the run's part detaches from it and the statistics are
 * read from it afterwards.
 */
#include "app/desktop_main.h"

#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include "app/automation.h"
#include "app/command_line.h"
#include "app/script_input.h"
#include "backends/desktop/desktop_backend.h"
#include "platform/core/engine.h"
#include "platform/device/device.h"

namespace rh {

namespace {

constexpr int64_t kMaxFrames = 100'000'000;
// The pace play() sleeps towards, about 16.7 ms a frame; counted frames ignore it and run as fast
// as they can.
constexpr double kTargetFrameSeconds = 1.0 / 60.0;

// Accepts the text only when the whole of it is a number within lo..hi, and leaves `out` alone
// otherwise. Empty text fails as well, which is how --size refuses "x720" and "1280x".
bool parseInt(const std::string& text, int64_t lo, int64_t hi, int64_t& out) {
  int64_t v = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || ptr != text.data() + text.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Ties the backend's attachment to the life of one run: attached on construction, detached on
// destruction. It holds references only, so the backend and the engine must both outlive it.
class DesktopPart final : public RunPart {
 public:
  DesktopPart(DesktopBackend& backend, Engine& engine) : backend_(backend), engine_(engine) { backend_.attach(engine_); }
  ~DesktopPart() override { backend_.detach(engine_); }

 private:
  DesktopBackend& backend_;
  Engine& engine_;
};

// Seconds on SDL's high-resolution counter; only the difference between two calls means anything.
double now() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

// Skips leading blanks, so "  step 5" gives "step"; a blank line gives an empty string.
std::string firstWord(const std::string& line) {
  const size_t b = line.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  const size_t e = line.find_first_of(" \t", b);
  return line.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

// The last error line the engine logged, for a message to the user.
std::string lastLoggedError(Engine& engine) {
  const auto& lines = engine.log().lines();
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (it->level == LogLevel::Error) return it->text;
  return {};
}

// One window session: the script (if any) between frames, then fixed frames
// for --frames/--screenshot, else frames of measured time until closed.
class Session {
 public:
  Session(AppRun& run, DesktopBackend& backend, ScriptInput* script, bool strict)
      : run_(run), backend_(backend), automation_(run), script_(script), strict_(strict) {
    automation_.watch(script);
  }

  int play(const DesktopCommandLine& d) {
    // Above zero counts down, zero stops, and -1 means open-ended. An explicit --frames wins over
    // the single frame --screenshot implies, so "--frames 0 --screenshot F" captures without
    // playing a counted frame.
    int64_t framesLeft = d.frames ? *d.frames : (d.screenshot ? 1 : -1);
    double last = now();
    while (!ended()) {
      if (script_) {
        const int code = runScriptSlice();
        if (code >= 0) return code;
        if (code == kSliceDone) {
          backend_.pumpEvents(&run_.engine());
          // Restarts the clock so that time spent running commands does not reach the game as one
          // huge frame step.
          last = now();
          continue;
        }
        // No whole line on the pipe yet: the game plays a frame meanwhile.
      }
      // Tested after the script slice, so commands already waiting still run when the count is
      // zero.
      if (framesLeft == 0) break;
      const double start = now();
      const double cpuStart = FrameStats::threadCpuSeconds();
      if (framesLeft > 0) {
        run_.frame();
        --framesLeft;
      } else {
        // Measures from the start of the previous frame to the start of this one, so the sleep
        // counts as game time: 5 ms of work and 11 ms of sleep make the next step about 16 ms.
        run_.engine().frame(float(start - last));
      }
      const double end = now();
      // Both figures are taken before the sleep below, so they show the work of the frame and not
      // the pacing.
      backend_.stats().frameMs.push_back(float((end - start) * 1000.0));
      backend_.stats().mainCpuMs.push_back(float((FrameStats::threadCpuSeconds() - cpuStart) * 1000.0));
      last = start;
      if (framesLeft < 0) {
        // Sleeps for what is left of the frame, cut to whole milliseconds: after 4.2 ms of work
        // about 12.47 ms remain, and SDL_Delay gets 12.
        if (backend_.minimized()) SDL_Delay(20);
        else if (end - start < kTargetFrameSeconds) SDL_Delay(Uint32((kTargetFrameSeconds - (end - start)) * 1000.0));
      }
    }
    // A window closed or a `quit` given before this point ends the session with exit code 0 and no
    // picture.
    if (d.screenshot && !ended()) {
      if (!backend_.capture(run_.engine(), *d.screenshot)) {
        const std::string why = lastLoggedError(run_.engine());
        std::cerr << "railhaven: could not write the screenshot " << d.screenshot->string()
                  << (why.empty() ? "" : ": " + why) << "\n";
        return 1;
      }
    }
    return 0;
  }

 private:
  // Both markers are negative because play() takes a result of zero or more as the exit code.
  static constexpr int kSliceDone = -1;  // commands ran; pump the window before the next
  static constexpr int kNoLineYet = -2;  // standard input has nothing whole yet

  bool ended() const { return backend_.closeRequested() || automation_.finished(); }

  // Runs commands until one advanced time (so the window is pumped between
  // them), no line is there yet, or the script ends. Returns an exit code to
  // end with, or kSliceDone / kNoLineYet.
  int runScriptSlice() {
    std::string line;
    for (;;) {
      const ScriptInput::Read r = script_->next(line, false);
      // Hands control back to play(), so the window keeps drawing while the sender is slow.
      if (r == ScriptInput::Read::NotYet) return kNoLineYet;
      if (r == ScriptInput::Read::End) break;
      if (r == ScriptInput::Read::Failed) {
        std::cerr << "railhaven: cannot read the commands: " << script_->error() << "\n";
        return 2;
      }
      // An overlong line is not executed but still gets a failure answer, so it also ends the run
      // under strict.
      const std::string word = r == ScriptInput::Read::Line ? firstWord(line) : std::string();
      const std::optional<Answer> answer =
          r == ScriptInput::Read::TooLong
              ? Answer::failure("line longer than " + std::to_string(ScriptInput::kMaxLineBytes) + " bytes; not run")
              : automation_.execute(line);
      if (!answer) continue;
      // Cleared first, so that a nonzero errno after a failed write comes from this write and not
      // from an earlier call. The flush makes each answer visible to a sender that waits for it
      // before sending more.
      errno = 0;
      std::cout << answer->text() << '\n' << std::flush;
      if (!std::cout) {
        std::cerr << "railhaven: cannot write the answers" << (errno ? std::string(": ") + std::strerror(errno) : "")
                  << "\n";
        return 1;
      }
      if (!answer->ok && strict_) return 1;
      // Comes after the answer is written, so a `quit` is answered too.
      if (ended()) return 0;
      if (word == "step" || word == "frames" || word == "load" || word == "restart") return kSliceDone;
    }
    // The end of the script does not end the session: play() stops calling this method and goes on
    // with frames. The input itself still belongs to runDesktop.
    script_ = nullptr;
    automation_.watch(nullptr);
    return kSliceDone;
  }

  AppRun& run_;
  DesktopBackend& backend_;
  Automation automation_;
  ScriptInput* script_;
  bool strict_;
};

}  // namespace

// Has to run before parseCommandLine, which refuses these names as unknown. `args` and `out`
// change only when every window option was good.
bool extractDesktopOptions(std::vector<std::string>& args, DesktopCommandLine& out, std::string& error) {
  DesktopCommandLine d;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const OptionArg arg = OptionArg::split(args[i]);
    const std::string& name = arg.name;
    auto value = [&](std::string& v) { return arg.value(args, i, v, error); };
    auto flag = [&](bool& target) {
      if (!arg.flag(error)) return false;
      target = true;
      return true;
    };
    std::string v;
    if (name == "--fullscreen") {
      if (!flag(d.fullscreen)) return false;
    } else if (name == "--stats") {
      if (!flag(d.stats)) return false;
    } else if (name == "--silent") {
      if (!flag(d.silent)) return false;
    } else if (name == "--screenshot") {
      if (!value(v)) return false;
      d.screenshot = v;
    } else if (name == "--frames") {
      if (!value(v)) return false;
      int64_t n = 0;
      if (!parseInt(v, 0, kMaxFrames, n)) {
        error = "--frames needs a whole number from 0 to " + std::to_string(kMaxFrames) + ", got '" + v + "'";
        return false;
      }
      d.frames = n;
    } else if (name == "--msaa") {
      if (!value(v)) return false;
      int64_t n = 0;
      if (!parseInt(v, 0, 64, n)) {
        error = "--msaa needs a whole number of samples a pixel from 0 to 64, got '" + v + "'";
        return false;
      }
      d.samples = int(n);
    } else if (name == "--size") {
      if (!value(v)) return false;
      const size_t x = v.find('x');
      int64_t w = 0, h = 0;
      // The npos test must come first, since the substr calls rely on a real position. "1280x720"
      // gives 1280 and 720; "800x600x2" is refused because "600x2" is not a whole number.
      if (x == std::string::npos || !parseInt(v.substr(0, x), 64, 16384, w) || !parseInt(v.substr(x + 1), 64, 16384, h)) {
        error = "--size needs WIDTHxHEIGHT in pixels (64 to 16384 each), got '" + v + "'";
        return false;
      }
      d.width = int(w);
      d.height = int(h);
    } else {
      // Kept as written and in order. A separate value passes through here as well: "--seed 7"
      // arrives as two arguments.
      rest.push_back(args[i]);
      continue;
    }
    // Lets main name the offending option when window options are combined with --headless.
    if (d.firstGiven.empty()) d.firstGiven = name;
  }
  out = d;
  args = std::move(rest);
  return true;
}

std::string desktopUsageText() {
  return "window options (without --headless):\n"
         "  --fullscreen        start fullscreen (F11 toggles)\n"
         "  --size WxH          window size in pixels (default 1280x720)\n"
         "  --frames N          run N frames of fixed 1/fps time, then end\n"
         "  --screenshot FILE   after the frames (default 1), write the window as PNG and end\n"
         "  --stats             print frame-time figures at the end\n"
         "  --silent            open no sound device\n"
         "  --msaa N            N samples a pixel (0 = off; default 4, none on a software renderer)\n"
         "Controls: docs/controls.md\n";
}

RunPartFactory desktopRunPart(DesktopBackend& backend) {
  // Captures the backend by reference, so it must outlive each run built with this factory.
  return [&backend](AppRun& run) -> std::unique_ptr<RunPart> { return std::make_unique<DesktopPart>(backend, run.engine()); };
}

int runDesktop(CommandLine& line, const DesktopCommandLine& desktop) {
  std::unique_ptr<ScriptInput> script;
  std::string error;
  if (line.script) {
    script = ScriptInput::open(*line.script, error);
    if (!script) {
      std::cerr << "railhaven: " << error << "\n";
      return 2;
    }
  } else if (!isatty(STDIN_FILENO)) {
    // Piped or redirected commands drive the window too; a terminal is left to the player.
    script = std::make_unique<ScriptInput>(STDIN_FILENO);
  }
  // Without this, writing an answer to a closed pipe would kill the process; now the write fails
  // and runScriptSlice returns 1.
  std::signal(SIGPIPE, SIG_IGN);
  DesktopOptions options;
  options.window.width = desktop.width;
  options.window.height = desktop.height;
  options.window.fullscreen = desktop.fullscreen;
  options.audio = !desktop.silent;
  options.samples = desktop.samples;
  try {
    options.dataFolder = resolveDataFolder(line.run.dataDir);
  } catch (const std::exception& e) {
    std::cerr << "railhaven: " << e.what() << "\n";
    return 1;
  }
  std::unique_ptr<DesktopBackend> backend = DesktopBackend::open(options, error);
  if (!backend) {
    std::cerr << "railhaven: " << error << "\n";
    return 1;
  }
  if (line.run.verbose) std::cerr << "railhaven: " << backend->window().glDescription() << "; " << backend->startNotes() << "\n";
  // Must happen before AppRun is built from line.run below.
  line.run.parts.insert(line.run.parts.begin(), desktopRunPart(*backend));
  int code = 0;
  {
    // The inner scope destroys the session and then the run while the backend is still open, and
    // before the figures are printed.
    AppRun run(line.run);
    if (!run.startError().empty()) {
      std::cerr << "railhaven: " << run.startError() << "\n";
      return 1;
    }
    Session session(run, *backend, script.get(), line.strict);
    code = session.play(desktop);
  }
  if (desktop.stats) {
    const FrameStats& s = backend->stats();
    // Printed to standard error because standard output carries the command answers.
    std::fprintf(stderr, "frames %zu, median frame %.2f ms, 95th percentile %.2f ms\n", s.frameMs.size(),
                 double(s.medianMs()), double(s.percentileMs(0.95f)));
    // Avoids dividing by zero when no frame was played. The totals become averages: 6000 draws
    // over 300 frames print as 20.
    const double frames = s.frameMs.empty() ? 1.0 : double(s.frameMs.size());
    std::fprintf(stderr,
                 "a frame: main thread %.2f ms of CPU (median), %.0f scene draws, %.0f triangle corners in view, "
                 "%.0f in the shadow map\n",
                 double(FrameStats::medianOf(s.mainCpuMs)), double(backend->sceneDrawCalls()) / frames,
                 double(backend->sceneViewCorners()) / frames,
                 double(backend->sceneShadowCorners()) / frames);
  }
  return code;
}

}  // namespace rh
