/*
 * Reads back the log file as raw text after button clicks, direct Log calls, scene loads and
 * restarts. The file lives in the data folder, so its lines outlast a run, while the switch that
 * turns logging off lasts across loads but ends with the run. The tests compare the whole
 * contents, so a missing, extra or reordered line fails them.
 */
#include "framework/event_log.h"
#include "framework/menu_manager.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "backends/headless/headless_device.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

using Pv_Logger::Logger;

class EventLogTest : public GameTest {
 protected:
  std::filesystem::path file() const { return dataDir() / "EventLog.txt"; }
  // Binary mode keeps line endings as written. A missing file also reads as an empty string, so
  // tests that care about existence check it separately.
  std::string contents() const {
    std::ifstream in(file(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

constexpr const char* kLine = "[2024-06-01 12:00:00]FrameworkDemoButton - Log button pressed\n";

TEST_F(EventLogTest, DemoSceneMakesTheFileAndEachClickAppendsOneLineAcrossRuns) {
  // A scene without log components comes first, so that the file's absence can be checked before
  // the demo scene creates it.
  load(R"({"objects": [{"name": "Ground"}]})");
  ASSERT_FALSE(std::filesystem::exists(file()));
  ASSERT_TRUE(exec("load FrameworkDemo").ok);
  ASSERT_TRUE(std::filesystem::exists(file()));
  EXPECT_EQ(contents(), "");
  click("Canvas/LogButton");
  EXPECT_EQ(contents(), kLine);
  ASSERT_TRUE(exec("restart").ok);
  ASSERT_TRUE(exec("load FrameworkDemo").ok);
  EXPECT_EQ(contents(), kLine) << "an existing file is not truncated";
  click("Canvas/LogButton");
  EXPECT_EQ(contents(), std::string(kLine) + kLine);
}

TEST_F(EventLogTest, LineFormat) {
  load(R"({"objects": [{"name": "Ground"}]})");
  // Date and time parts are padded with zeros. Each line break in a message becomes one space,
  // with \r\n counted as a single break, so an entry stays on one line. An empty message still
  // writes its prefix.
  struct Case {
    LocalDateTime when;
    const char* message;
    const char* line;
  } cases[] = {
      {{2024, 6, 1, 12, 0, 0}, "Opened", "[2024-06-01 12:00:00]MenuManager - Opened\n"},
      {{2025, 12, 31, 23, 59, 7}, "two\nlines\r\nhere", "[2025-12-31 23:59:07]MenuManager - two lines here\n"},
      {{2024, 1, 2, 3, 4, 5}, "", "[2024-01-02 03:04:05]MenuManager - \n"},
  };
  std::string expected;
  for (const Case& c : cases) {
    run().device().setLocalDateTime(c.when);
    // The label in the line comes from the type argument; the text "Menu" does not appear in the
    // output.
    EXPECT_TRUE(Logger::Log<MenuManager>("Menu", c.message));
    expected += c.line;
  }
  EXPECT_EQ(contents(), expected) << "a scene without LogSettings logs";
}

TEST_F(EventLogTest, InactiveSettingsWriteNothingForTheRestOfTheRun) {
  load(R"({"objects": [{"name": "Off", "components": [{"type": "LogSettings", "fields": {"isActive": false}}]},
                       {"name": "Other"}]})");
  EXPECT_TRUE(std::filesystem::exists(file()));
  // Log returns true although nothing is written: being switched off does not count as a failure.
  EXPECT_TRUE(Logger::Log<MenuManager>("Menu", "Opened"));
  // The next scene has no settings of its own, so this shows that the inactive state outlives the
  // object that set it.
  ASSERT_TRUE(exec("load CoreDemo").ok);
  Logger::Log<MenuManager>("Menu", "Opened");
  EXPECT_EQ(contents(), "");
  start("CoreDemo");  // a new run on the same data folder, without LogSettings
  Logger::Log<MenuManager>("Menu", "Opened");
  EXPECT_EQ(contents(), "[2024-06-01 12:00:00]MenuManager - Opened\n") << "a new run starts active";
}

TEST_F(EventLogTest, UnwritableFileGivesAnErrorLineAndNoCrash) {
  load(R"({"objects": [{"name": "Ground"}]})");
  std::filesystem::create_directory(file());  // a folder where the file should be
  ASSERT_TRUE(exec("load FrameworkDemo").ok);
  const std::string where = "EventLog: cannot write '" + file().string() + "': ";
  EXPECT_TRUE(logged(where)) << "LogSettings could not make the file";
  // Counted after the load's own errors, so the next check measures just the one from the click.
  const size_t errors = engine().log().count(LogLevel::Error);
  click("Canvas/LogButton");
  EXPECT_EQ(engine().log().count(LogLevel::Error), errors + 1);
  // A failed write returns false, unlike the inactive case, which returns true.
  EXPECT_FALSE(Logger::Log<MenuManager>("Menu", "Opened"));
  EXPECT_TRUE(exec("step 0.1").ok);
}

}  // namespace
}  // namespace rh::test
