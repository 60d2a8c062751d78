// A set survives the game being killed: a child process writes a fixed sequence of
// sets and is killed with SIGKILL at a random moment; the reopened store must hold
// exactly the state after the last reported set, or after the one in flight.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/core/log.h"
#include "platform/settings/settings.h"
#include "tests/settings/temp_dir.h"

namespace rh {
namespace {

namespace fs = std::filesystem;
using Value = std::variant<int, float, std::string>;
using State = std::map<std::string, Value>;

struct Step {
  std::string key;
  Value value;
};

// Several keys, all three types, one key changing type, a long string so some steps
// span more than one page.
std::vector<Step> sequence() {
  const char* keys[] = {"HighScoreDB", "Volume", "Sound Status", "TruckSelected", "PlayerName"};
  std::vector<Step> steps;
  for (int i = 0; i < 16; ++i) {
    std::string key = keys[i % 5];
    Value v;
    switch (i % 3) {
      case 0: v = i * 1000 - 7; break;
      case 1: v = float(i) / 7.0f; break;
      default: v = std::string(i == 8 ? 6000 : size_t(i), char('a' + i)) + "你好"; break;
    }
    steps.push_back({key, v});
  }
  return steps;
}

std::vector<State> statesAfterEachStep(const std::vector<Step>& steps) {
  std::vector<State> states(1);
  for (const Step& s : steps) {
    State next = states.back();
    next[s.key] = s.value;
    states.push_back(std::move(next));
  }
  return states;
}

void apply(Settings& s, const Step& step) {
  if (auto* i = std::get_if<int>(&step.value)) s.setInt(step.key, *i);
  if (auto* f = std::get_if<float>(&step.value)) s.setFloat(step.key, *f);
  if (auto* str = std::get_if<std::string>(&step.value)) s.setString(step.key, *str);
}

State snapshot(const Settings& s) {
  State out;
  for (const std::string& key : s.keys()) {
    switch (*s.typeOf(key)) {
      case SettingType::Int: out[key] = s.getInt(key); break;
      case SettingType::Float: out[key] = s.getFloat(key); break;
      case SettingType::String: out[key] = s.getString(key); break;
    }
  }
  return out;
}

bool same(const State& a, const State& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [key, value] : a) {
    auto it = b.find(key);
    if (it == b.end() || it->second.index() != value.index()) return false;
    if (auto* f = std::get_if<float>(&value)) {
      if (std::bit_cast<uint32_t>(*f) != std::bit_cast<uint32_t>(std::get<float>(it->second))) return false;
    } else if (value != it->second) {
      return false;
    }
  }
  return true;
}

// Runs in the forked child: never returns, never touches gtest.
// Writes a mark after opening and after each committed set. After mark
// number `holdAt` (0 = never) it waits for the parent's go-ahead, so a loaded
// machine cannot let the child race past the point the parent aims at.
[[noreturn]] void child(const fs::path& dir, int out, int in, int holdAt, const std::vector<Step>& steps) {
  try {
    Log log;
    Settings s(dir, log);
    int written = 0;
    auto markAndMaybeHold = [&](char mark) {
      if (::write(out, &mark, 1) != 1) ::_exit(3);
      if (++written == holdAt && ::read(in, &mark, 1) != 1) ::_exit(3);
    };
    markAndMaybeHold('o');
    for (const Step& step : steps) {
      apply(s, step);
      markAndMaybeHold('s');  // committed step k
    }
    if (log.count(LogLevel::Error) != 0) ::_exit(4);
  } catch (...) {
    ::_exit(2);
  }
  ::_exit(0);
}

void waitFor(std::chrono::nanoseconds delay) {
  auto until = std::chrono::steady_clock::now() + delay;
  // sleep_for overshoots by tens of microseconds; spin the short tail.
  if (delay > std::chrono::microseconds(200)) std::this_thread::sleep_for(delay - std::chrono::microseconds(100));
  while (std::chrono::steady_clock::now() < until) {
  }
}

uint32_t envOr(const char* name, uint32_t fallback) {
  const char* v = std::getenv(name);
  return v ? uint32_t(std::strtoul(v, nullptr, 0)) : fallback;
}

TEST(SettingsCrash, SigkillKeepsEveryCommittedSet) {
  const uint32_t seed = envOr("RH_SETTINGS_KILL_SEED", 0x5e771465u);
  const int runs = int(envOr("RH_SETTINGS_KILL_RUNS", 400));
  std::printf("seed %u (RH_SETTINGS_KILL_SEED), %d runs (RH_SETTINGS_KILL_RUNS)\n", seed, runs);
  std::mt19937 rng(seed);

  const std::vector<Step> steps = sequence();
  const std::vector<State> states = statesAfterEachStep(steps);
  const int n = int(steps.size());
  std::vector<int> histogram(size_t(n) + 2, 0);  // [0..n] committed steps, [n+1] killed before open
  test::TempDir root("settings-kill");
  int inFlightKept = 0;  // runs whose last, unreported set was already durable
  auto started = std::chrono::steady_clock::now();

  // Log-uniform delays: as many kills in the first microseconds as in the last milliseconds.
  std::uniform_real_distribution<double> logAfterMark(0.0, std::log(300.0));   // 1 us .. 0.3 ms
  std::uniform_real_distribution<double> logAfterFork(0.0, std::log(8000.0));   // 1 us .. 8 ms
  std::uniform_int_distribution<int> pickStep(0, n - 1);

  for (int run = 0; run < runs; ++run) {
    // Most runs wait for a random step's mark, then a delay, so kills spread over the
    // whole sequence however fast this machine sets; the rest time the kill from the
    // fork, so some land while the file is being created.
    const bool fromFork = run % 4 == 0;
    const int waitMarks = fromFork ? 0 : 1 + pickStep(rng);  // 'o' plus that many sets
    const double micros = std::exp(fromFork ? logAfterFork(rng) : logAfterMark(rng));
    const auto delay = std::chrono::nanoseconds(int64_t(micros * 1000.0));
    SCOPED_TRACE("run " + std::to_string(run) + ": " + std::to_string(waitMarks) + " marks then " +
                 std::to_string(delay.count()) + " ns");
    const fs::path dir = root.path() / ("run" + std::to_string(run));

    int fds[2];
    int go[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::pipe(go), 0);
    std::fflush(nullptr);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      ::close(go[1]);
      child(dir, fds[1], go[0], waitMarks, steps);
    }
    ::close(fds[1]);
    ::close(go[0]);
    int marks = 0;
    char mark = 0;
    while (marks < waitMarks && ::read(fds[0], &mark, 1) == 1) ++marks;
    if (waitMarks > 0 && ::write(go[1], &mark, 1) != 1) ADD_FAILURE() << "child did not wait for the go-ahead";
    waitFor(delay);
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        << "child status " << status;
    while (::read(fds[0], &mark, 1) == 1) ++marks;
    ::close(fds[0]);
    ::close(go[1]);
    const bool opened = marks > 0;
    const int committed = opened ? marks - 1 : 0;
    ++histogram[opened ? size_t(committed) : size_t(n) + 1];

    Log log;
    State got;
    {
      Settings s(dir, log);
      EXPECT_TRUE(s.ok());
      got = snapshot(s);
    }
    EXPECT_EQ(log.count(LogLevel::Error), 0u) << (log.lines().empty() ? "" : log.lines().front().text);
    bool matches = same(got, states[size_t(committed)]);
    if (!matches && opened && committed < n && same(got, states[size_t(committed) + 1])) {
      matches = true;
      ++inFlightKept;
    }
    ASSERT_TRUE(matches) << "after " << committed << " committed steps the store holds " << got.size()
                         << " keys, matching neither that state nor the next";
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("%d runs in %.1f s; committed steps when killed:", runs, seconds);
  for (int k = 0; k <= n; ++k) std::printf(" %d:%d", k, histogram[size_t(k)]);
  std::printf(" before-open:%d; unreported set kept: %d\n", histogram[size_t(n) + 1], inFlightKept);
  int midway = 0;
  for (int k = 1; k < n; ++k) midway += histogram[size_t(k)];
  // Guards the test itself: many kills must land inside the sequence, or it proves little.
  EXPECT_GE(midway, runs / 8);
}

}  // namespace
}  // namespace rh
