// The real executable, run as a process on temporary folders.
#include <sys/wait.h>

#include <cstdlib>

#include "app_fixture.h"

using namespace rh;
using namespace rh::test;

namespace {

struct Result {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// The executable knows only the engine's own types, so its scenes use Transform alone.
constexpr const char* kPlainScene = R"({"objects": [{"name": "Root", "transform": {"localPosition": [1, 2, 3]}}]})";
constexpr const char* kBrokenTransformScene = R"({"objects": [{"name": "Bad", "transform": {"localPosition": "up"}}]})";

class RailhavenProcess : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    writeAssets(assetsDir.path(), {{0, "Plain", kPlainScene}, {5, "Broken", kBrokenTransformScene}});
  }
  // Runs railhaven with `args`; `stdinText`, when given, is piped to it.
  Result runRailhaven(const std::string& args, const std::string* stdinText = nullptr) {
    const std::filesystem::path out = work.path() / "out.txt";
    const std::filesystem::path err = work.path() / "err.txt";
    std::string command = quoted(RH_RAILHAVEN_EXE) + " " + args;
    if (stdinText) {
      writeBytes(work.path() / "stdin.txt", *stdinText);
      command += " < " + quoted((work.path() / "stdin.txt").string());
    } else {
      command += " < /dev/null";
    }
    command += " > " + quoted(out.string()) + " 2> " + quoted(err.string());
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
       "{\"ok\":true,\"value\":1}\n{\"ok\":false,\"error\":\"unknown command 'nope'\"}\n{\"ok\":true,\"value\":1}\n", ""},
      {"--headless --strict " + folders() + " --script " + fail, 1,
       "{\"ok\":true,\"value\":1}\n{\"ok\":false,\"error\":\"unknown command 'nope'\"}\n", ""},
      {"--headless --strict " + folders() + " --script " + script("quit.txt", "quit\nnope\n"), 0, "{\"ok\":true}\n", ""},
      {"--headless --verbose " + folders() + " --script " + script("load.txt", "load Broken\n"), 0, nullptr,
       "[error] Scene 'Broken'"},
      {"--headless --wings " + folders(), 2, "", "unknown option '--wings'"},
      {"--headless --fps 0 " + folders(), 2, "", "--fps needs a whole number from 3 to 1000"},
      {"--headless " + folders() + " --script /nonexistent/script.txt", 2, "", "cannot open script"},
      {"--headless " + folders() + " --scene Nowhere", 1, "", "start scene 'Nowhere' is not in the build list"},
      {"--help", 0, nullptr, ""},
  };
  // With the desktop backend built, leaving out --headless opens a window instead.
  if (!RH_TEST_DESKTOP_BUILT)
    cases.push_back({folders() + " --script " + script("plain.txt", "frames 2\n"), 0, "{\"ok\":true,\"value\":2}\n",
                     "no desktop window in this build yet; running headless on the start scene"});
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

}  // namespace
