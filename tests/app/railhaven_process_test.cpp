// The real executable, run as a process on temporary folders.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "app_fixture.h"

extern char** environ;

using namespace rh;
using namespace rh::test;

namespace {

struct Result {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// The executable knows the platform's types but not the tests' own (AppProbe).
constexpr const char* kPlainScene = R"({"objects": [{"name": "Root", "transform": {"localPosition": [1, 2, 3]}}]})";
constexpr const char* kBrokenTransformScene = R"({"objects": [{"name": "Bad", "transform": {"localPosition": "up"}}]})";

class RailhavenProcess : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    writeAssets(assetsDir.path(), {{0, "Plain", kPlainScene}, {4, "Timers", kTimerScene}, {5, "Broken", kBrokenTransformScene}});
  }
  // Runs railhaven with `args`; `stdinText`, when given, is piped to it.
  // `outRedirect` replaces the redirection of standard output to a file.
  Result runRailhaven(const std::string& args, const std::string* stdinText = nullptr, const char* outRedirect = nullptr) {
    const std::filesystem::path out = work.path() / "out.txt";
    const std::filesystem::path err = work.path() / "err.txt";
    std::filesystem::remove(out);
    std::string command = quoted(RH_RAILHAVEN_EXE) + " " + args;
    if (stdinText) {
      writeBytes(work.path() / "stdin.txt", *stdinText);
      command += " < " + quoted((work.path() / "stdin.txt").string());
    } else {
      command += " < /dev/null";
    }
    command += std::string(" ") + (outRedirect ? outRedirect : "> " + quoted(out.string())) + " 2> " + quoted(err.string());
    const int status = std::system(command.c_str());
    Result r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readBytes(out);
    r.err = readBytes(err);
    return r;
  }
  std::string script(const std::string& name, const std::string& text) {
    const std::filesystem::path p = work.path() / name;
    writeBytes(p, text);
    return quoted(p.string());
  }
  std::string folders() const {
    return "--data-dir " + quoted(dataDir.path().string()) + " --assets " + quoted(assetsDir.path().string());
  }
  TempDir work{"app-process"};
};

TEST_F(RailhavenProcess, StoredKeySurvivesIntoTheNextProcess) {
  const Result first = runRailhaven("--headless " + folders() + " --script " +
                                    script("set.txt", "pref set HighScoreDB int 5\npref save\n"));
  EXPECT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(first.out, "{\"ok\":true}\n{\"ok\":true}\n");
  EXPECT_EQ(first.err, "");
  const Result second =
      runRailhaven("--headless " + folders() + " --script " + script("get.txt", "pref get HighScoreDB int\n"));
  EXPECT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(second.out, "{\"ok\":true,\"value\":5}\n");
}

TEST_F(RailhavenProcess, ReadsStandardInputWithoutAScript) {
  const std::string commands = "scene\nstep 1\n";
  const Result r = runRailhaven("--headless " + folders(), &commands);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "{\"ok\":true,\"value\":{\"index\":0,\"name\":\"Plain\"}}\n{\"ok\":true,\"value\":60}\n");
}

TEST_F(RailhavenProcess, ExitCodesAndMessages) {
  struct ProcessCase {
    std::string args;
    int exitCode;
    const char* out;          // the whole standard output
    const char* errFragment;  // in standard error ("" = must be empty)
  };
  const std::string fail = script("fail.txt", "frames 1\nnope\nframes 1\n");
  std::vector<ProcessCase> cases = {
      {"--headless " + folders() + " --script " + fail, 0,
       "{\"ok\":true,\"value\":1}\n{\"ok\":false,\"error\":\"unknown command 'nope' (help lists the commands)\"}\n"
       "{\"ok\":true,\"value\":1}\n",
       ""},
      {"--headless --strict " + folders() + " --script " + fail, 1,
       "{\"ok\":true,\"value\":1}\n{\"ok\":false,\"error\":\"unknown command 'nope' (help lists the commands)\"}\n", ""},
      {"--headless --strict " + folders() + " --script " + script("quit.txt", "quit\nnope\n"), 0, "{\"ok\":true}\n", ""},
      {"--headless --verbose " + folders() + " --script " + script("load.txt", "load Broken\n"), 0, nullptr,
       "[error] Scene 'Broken'"},
      {"--headless --wings " + folders(), 2, "", "unknown option '--wings'"},
      {"--headless --fps 0 " + folders(), 2, "", "--fps needs a whole number from 3 to 1000"},
      {"--headless " + folders() + " --script /nonexistent/script.txt", 2, "", "cannot open script"},
      // A folder, or a file that fails to read, once ran as an empty script and exited 0.
      {"--headless " + folders() + " --script " + quoted(work.path().string()), 2, "", "it is a folder"},
      {"--headless " + folders() + " --script /proc/self/mem", 2, "", "cannot read the commands: Input/output error"},
      {"--headless " + folders() + " --scene Nowhere", 1, "", "start scene 'Nowhere' is not in the build list (0 Plain, 4 Timers, 5 Broken)"},
      {"--help", 0, nullptr, ""},
  };
  // With the desktop backend built, leaving out --headless opens a window instead.
  if (!RH_TEST_DESKTOP_BUILT)
    cases.push_back({folders() + " --script " + script("plain.txt", "frames 2\n"), 0, "{\"ok\":true,\"value\":2}\n",
                     "this build has no desktop window"});
  for (const ProcessCase& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = runRailhaven(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    if (c.out) {
      EXPECT_EQ(r.out, c.out);
    }
    if (*c.errFragment) {
      EXPECT_NE(r.err.find(c.errFragment), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.err, "");
    }
  }
}

// Without --assets the checkout's own assets folder is used, and its start scene loads.
TEST_F(RailhavenProcess, DefaultAssetsAreTheCheckouts) {
  const std::string commands = "scene\n";
  const Result r = runRailhaven("--headless --data-dir " + quoted(dataDir.path().string()), &commands);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.rfind("{\"ok\":true,\"value\":{\"index\":", 0), 0u) << r.out;
}

TEST_F(RailhavenProcess, HelpListsTheOptions) {
  const Result r = runRailhaven("--help");
  EXPECT_EQ(r.exitCode, 0);
  for (const char* option : {"--headless", "--script", "--data-dir", "--seed", "--fps", "--scene", "--strict",
                             "--assets", "--verbose", "--help"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

// Answers that cannot be written once vanished with exit code 0.
TEST_F(RailhavenProcess, AnswersThatCannotBeWrittenExit1) {
  const std::string commands = "scene\nstep 1\n";
  for (const char* redirect : {">&-", "> /dev/full"}) {
    SCOPED_TRACE(redirect);
    const Result r = runRailhaven("--headless " + folders(), &commands, redirect);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("railhaven: cannot write the answers: "), std::string::npos) << r.err;
  }
}

// A process with standard input on a pipe the test writes to.
struct Child {
  pid_t pid = -1;
  int in = -1;  // write end
  rusage usage{};
  int status = 0;

  void say(const std::string& text) const {
    for (size_t done = 0; done < text.size();) {
      const ssize_t n = write(in, text.data() + done, text.size() - done);
      if (n <= 0) return;
      done += size_t(n);
    }
  }
  // The exit code, or -signal.
  int wait() {
    if (in >= 0) close(in);
    in = -1;
    wait4(pid, &status, 0, &usage);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }
};

Child spawnRailhaven(const std::vector<std::string>& args, const std::filesystem::path& out,
                     const std::filesystem::path& err) {
  int fds[2];
  EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all = {RH_RAILHAVEN_EXE};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  Child c;
  EXPECT_EQ(posix_spawn(&c.pid, RH_RAILHAVEN_EXE, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[0]);
  c.in = fds[1];
  return c;
}

// A long `frames` once ran to its end (tens of seconds) whatever came next.
TEST_F(RailhavenProcess, LongFramesStopAtQuitOrCtrlC) {
  struct StopCase {
    const char* name;
    bool signal;  // else a `quit` line
    int exitCode;
    const char* lastAnswer;
  };
  const StopCase cases[] = {{"quit line", false, 0, "{\"ok\":true}"}, {"Ctrl-C", true, 130, ""}};
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path out = work.path() / "out.txt", err = work.path() / "err.txt";
    Child child = spawnRailhaven({"--headless", "--data-dir", dataDir.path().string(), "--assets",
                                  assetsDir.path().string()},
                                 out, err);
    // A line already queued behind `frames` waits its turn, as in a piped
    // script; so the run must be reading input before the quit is sent.
    child.say("time\n");
    for (int i = 0; i < 600 && readBytes(out).find('\n') == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_NE(readBytes(out).find('\n'), std::string::npos) << "no answer to a first command: " << readBytes(err);
    const auto t0 = std::chrono::steady_clock::now();
    child.say("frames 10000000\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (c.signal) kill(child.pid, SIGINT);
    else child.say("quit\n");
    // Ctrl-C: standard input stays open, as at a terminal, until the process is gone.
    const int code = c.signal ? (waitpid(child.pid, &child.status, 0), WIFEXITED(child.status) ? WEXITSTATUS(child.status) : -1)
                              : child.wait();
    if (c.signal) close(child.in);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(code, c.exitCode) << readBytes(err);
    EXPECT_LT(seconds, 5.0);
    std::istringstream lines(readBytes(out));
    std::string probe, first, second;
    std::getline(lines, probe);
    std::getline(lines, first);
    std::getline(lines, second);
    ASSERT_FALSE(first.empty());
    const Json answer = Json::parse(first);
    EXPECT_LT(answer["value"].get<int64_t>(), 10000000);
    EXPECT_EQ(second, c.lastAnswer);
    if (c.signal) {
      EXPECT_NE(readBytes(err).find("railhaven: interrupted"), std::string::npos) << readBytes(err);
    }
  }
}

// One line of 11 MB of '[' once took about 80 bytes of memory per byte.
TEST_F(RailhavenProcess, OneHugeLineDoesNotTakeTheMemory) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer keeps freed memory in quarantine and adds shadow memory, so
  // the peak says nothing about the program's own use.
  GTEST_SKIP() << "peak memory is not meaningful under AddressSanitizer";
#endif
  const std::filesystem::path out = work.path() / "out.txt", err = work.path() / "err.txt";
  Child child = spawnRailhaven({"--headless", "--data-dir", dataDir.path().string(), "--assets",
                                assetsDir.path().string()},
                               out, err);
  child.say("set Root Transform.localPosition " + std::string(11'000'000, '[') + "\nquit\n");
  EXPECT_EQ(child.wait(), 0) << readBytes(err);
  EXPECT_EQ(readBytes(out).rfind("{\"ok\":false,\"error\":\"bad JSON '[[[", 0), 0u) << readBytes(out).substr(0, 200);
  const long maxResidentMb = child.usage.ru_maxrss / 1024;
  EXPECT_LT(maxResidentMb, 200) << "peak resident memory in MB";
}

// Through the executable alone: a 3 s delayed call (repeating every 3 s) at
// time scales 0, 0.0001, 3 and back at 1.
TEST_F(RailhavenProcess, TimeScaleHoldsAndSpeedsUpDelayedCalls) {
  const std::string commands =
      "load Timers\n"
      "timescale 0\n"
      "call Clock/Timer TimerProbe Start\n"
      "step 10\n"
      "get Clock/Timer TimerProbe.Rings\n"
      "time\n"
      "pending Clock/Timer\n"
      "timescale 0.0001\n"
      "step 10\n"
      "get Clock/Timer TimerProbe.Rings\n"
      "time\n"
      "timescale 3\n"
      "step 0.95\n"
      "get Clock/Timer TimerProbe.Rings\n"
      "step 0.1\n"
      "get Clock/Timer TimerProbe.Rings\n"
      "time\n"
      "timescale 1\n"
      "pending Clock/Timer\n"
      "step 2.8\n"
      "get Clock/Timer TimerProbe.Rings\n"
      "step 0.2\n"
      "get Clock/Timer TimerProbe.Rings\n";
  const Result r = runRailhaven("--headless --strict " + folders(), &commands);
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  std::vector<Json> a;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) a.push_back(Json::parse(line)["value"]);
  ASSERT_EQ(a.size(), 23u) << r.out;
  auto near = [](const Json& v, double expected, double tolerance) {
    EXPECT_NEAR(v.get<double>(), expected, tolerance) << v.dump();
  };
  // Scale 0: 10 s of frames; scaled time stands, unscaled time runs, nothing fires.
  EXPECT_EQ(a[3], 600);
  EXPECT_EQ(a[4], 0);
  near(a[5]["time"], 0.0, 1e-9);
  near(a[5]["unscaledTime"], 10.0, 1e-4);
  EXPECT_EQ(a[6]["calls"].size(), 1u);
  EXPECT_EQ(a[6]["calls"][0]["operation"], "Ring");
  near(a[6]["calls"][0]["in"], 3.0, 1e-9);
  EXPECT_EQ(a[6]["calls"][0]["repeat"], 3.0);
  // Scale 0.0001: as good as frozen over 10 s.
  EXPECT_EQ(a[9], 0);
  near(a[10]["time"], 0.001, 1e-5);
  near(a[10]["unscaledTime"], 20.0, 1e-4);
  // Scale 3: the 3 s delay fires after about 1 s of unscaled time.
  EXPECT_EQ(a[13], 0);
  EXPECT_EQ(a[15], 1);
  near(a[16]["time"], 0.001 + 3.0 * 1.05, 0.06);
  // Back at 1: the next ring is 3 s of scaled time after the first.
  near(a[18]["calls"][0]["in"], 6.0 - a[16]["time"].get<double>(), 1e-3);
  EXPECT_EQ(a[20], 1);
  EXPECT_EQ(a[22], 2);
}

// The window, under xvfb-run; `stdinText` (or nothing) on standard input.
class RailhavenWindow : public RailhavenProcess {
 protected:
  void SetUp() override {
    RailhavenProcess::SetUp();
    if (!RH_TEST_DESKTOP_BUILT || std::string(RH_TEST_XVFB_RUN).empty()) GTEST_SKIP() << "needs the window and xvfb-run";
  }
  Result runWindow(const std::string& args, const std::string& stdinText) {
    writeBytes(work.path() / "stdin.txt", stdinText);
    const std::filesystem::path out = work.path() / "out.txt", err = work.path() / "err.txt";
    // A window that never reads its input would play on: the timeout ends it.
    // The GL driver is unloaded when the process ends, so leaks it reports under
    // a sanitizer build cannot be told from ours: the window does not check leaks.
    const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" timeout 60 " + quoted(RH_TEST_XVFB_RUN) + " -a -s '-screen 0 640x480x24' " +
                                quoted(RH_RAILHAVEN_EXE) + " --silent --size 320x240 " + folders() + " " + args +
                                " < " + quoted((work.path() / "stdin.txt").string()) + " > " + quoted(out.string()) +
                                " 2> " + quoted(err.string());
    const int status = std::system(command.c_str());
    return Result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readBytes(out), readBytes(err)};
  }
};

// Piped commands once went unread by the window, which played until killed.
TEST_F(RailhavenWindow, ReadsCommandsFromStandardInputThatIsNoTerminal) {
  const Result r = runWindow("", "frames 2\ntimescale 0.5\ntimescale\nquit\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "{\"ok\":true,\"value\":2}\n{\"ok\":true}\n{\"ok\":true,\"value\":0.5}\n{\"ok\":true}\n");
}

// A full disk once gave exit code 0 and an empty picture.
TEST_F(RailhavenWindow, AScreenshotThatCannotBeWrittenExits1WithTheReason) {
  const Result r = runWindow("--frames 1 --screenshot /dev/full", "");
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("could not write the screenshot /dev/full: screenshot: cannot write /dev/full: No space left "
                       "on device"),
            std::string::npos)
      << r.err;
}

}  // namespace
