// The railhaven executable with a window: what it says and returns when a
// part it needs is missing, and the screenshot and script runs.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "backends/desktop/screenshot.h"
#include "tests/settings/temp_dir.h"

namespace rh {
namespace {

// The code stays -1 when the shell cannot be started, which matches none of the exit codes the
// tests expect (0, 1 and 2), so a failed launch is never taken for a pass.
struct Result {
  int code = -1;
  std::string output;  // standard output and error together
};

// Runs railhaven through the shell with `env` prefixed (an `env ...` command line).
// The GL driver is unloaded when the process ends, so leaks it reports under a
// sanitizer build cannot be told from ours: the child does not check leaks.
Result runGame(const std::string& env, const std::string& args) {
  // The shell expands ASAN_OPTIONS itself, so options set by the caller are kept and the leak
  // setting is added behind them. `env` stands unquoted because it must split into a command and
  // its arguments, while the program path is quoted to stay one word.
  const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" " + env + " '" +
                              std::string(RH_RAILHAVEN) + "' " + args + " 2>&1";
  Result r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  const int status = pclose(p);
  // A shell reports a child killed by signal n as exit code 128 + n. The same sum is used when the
  // shell process itself was killed, so signal 11 gives 139 either way and cannot be mistaken for
  // an ordinary failure with code 1.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return r;
}

class DesktopStartup : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running. This also covers the case that removes
  // DISPLAY, since that happens only in the child's environment.
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (runs under xvfb-run; Debian package xvfb)";
  }
  // All runs within one test share this folder, so a second run finds what the first one left
  // there.
  std::string common() { return "--silent --data-dir '" + dir.path().string() + "'"; }
  test::TempDir dir{"desktop-startup"};
};

struct MissingCase {
  const char* name;
  const char* env;
  std::vector<const char*> said;  // fragments the message must contain
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class DesktopMissing : public DesktopStartup, public ::testing::WithParamInterface<MissingCase> {};

// One frame is enough: a run that starts in spite of the missing part ends by itself with a code
// other than 1 instead of hanging the test. The whole output goes into each failure message
// because the child has no other log here.
TEST_P(DesktopMissing, SaysWhatIsMissingAndWhereToGetItThenFails) {
  const MissingCase& c = GetParam();
  const Result r = runGame(c.env, common() + " --frames 1");
  EXPECT_EQ(r.code, 1) << r.output;
  for (const char* fragment : c.said) EXPECT_NE(r.output.find(fragment), std::string::npos) << fragment << " in:\n" << r.output;
  EXPECT_EQ(r.output.find("Segmentation"), std::string::npos);
}

// The last argument turns each case's name into the test's suffix, as in
// Cases/DesktopMissing.(test name)/CjkFont. Names must therefore be unique and hold only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopMissing,
    ::testing::Values(
        MissingCase{"LatinFont", "env RH_FONT_LATIN=/nonexistent/DejaVuSans.ttf",
                    {"/nonexistent/DejaVuSans.ttf", "is missing", "fonts-dejavu-core"}},
        MissingCase{"CjkFont", "env RH_FONT_CJK=/nonexistent/wqy-microhei.ttc",
                    {"/nonexistent/wqy-microhei.ttc", "fonts-wqy-microhei"}},
        MissingCase{"FontFileThatIsNoFont", "env RH_FONT_LATIN=/etc/hostname",
                    {"/etc/hostname", "cannot be opened as a font", "fonts-dejavu-core"}},
        MissingCase{"Display", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", {"no display", "xvfb"}},
        MissingCase{"OpenGl33", "env MESA_GL_VERSION_OVERRIDE=3.0", {"OpenGL 3.3", "libgl1-mesa-dri"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopStartup, WritesTheScreenshotAfterTheFramesAndEnds) {
  const std::filesystem::path png = dir.path() / "shot.png";
  // A bare `env` changes nothing and just fills the prefix that runGame expects.
  const Result r = runGame("env", common() + " --size 640x360 --frames 3 --screenshot '" + png.string() + "'");
  ASSERT_EQ(r.code, 0) << r.output;
  std::string err;
  const RgbaImage img = readPng(png, err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(img.width, 640);
  EXPECT_EQ(img.height, 360);
}

TEST_F(DesktopStartup, RunsAScriptBetweenFramesAndAnswersEachCommand) {
  const std::filesystem::path script = dir.path() / "script.txt", png = dir.path() / "from script.png";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the game reads it. The space in the picture's name checks that quoted arguments stay
  // whole, and the line after quit must leave no answer.
  std::ofstream(script) << "frames 2\n"
                        << "time\n"
                        << "screenshot \"" << png.string() << "\"\n"
                        << "no-such-command\n"
                        << "quit\n"
                        << "frames 100\n";
  const Result r = runGame("env", common() + " --script '" + script.string() + "'");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("{\"ok\":true,\"value\":2}"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("unknown command 'no-such-command'"), std::string::npos) << r.output;
  EXPECT_TRUE(std::filesystem::exists(png));
  EXPECT_EQ(r.output.find("\"value\":100"), std::string::npos) << "nothing runs after quit";

  // The same script now has to fail: the unknown command that the first run only reported decides
  // the exit code here.
  const Result strict = runGame("env", common() + " --strict --script '" + script.string() + "'");
  EXPECT_EQ(strict.code, 1) << "a failed command ends a strict run";
}

// Bad usage ends with code 2, apart from the code 1 of a missing part, so callers can tell the two
// apart.
TEST_F(DesktopStartup, RefusesWindowOptionsWithoutAWindowAndBadValues) {
  const struct {
    const char* args;
    const char* said;
  } cases[] = {{"--headless --screenshot x.png", "cannot be used with --headless"},
               {"--frames -1", "--frames needs a whole number"},
               {"--size 12x9000000", "--size needs WIDTHxHEIGHT"},
               {"--fullscreen=yes", "takes no value"},
               {"--screenshot", "needs a value"}};
  for (const auto& c : cases) {
    const Result r = runGame("env", common() + " " + c.args);
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.said), std::string::npos) << c.args << "\n" << r.output;
  }
}

}  // namespace
}  // namespace rh
