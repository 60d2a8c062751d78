/*
 * Checks how a list of argument strings becomes either a filled CommandLine or a refusal with a
 * reason. Each case starts from a fresh CommandLine and error string, hands both to
 * parseCommandLine, and then reads back the fields or the message.
 */
#include <gtest/gtest.h>

#include "app/command_line.h"

using namespace rh;

namespace {

struct BadCase {
  std::vector<std::string> args;
  const char* fragment;  // expected in the error
};

TEST(CommandLine, ReadsEveryOptionInBothSpellings) {
  CommandLine line;
  std::string err;
  // A value may be the next argument or follow an equals sign; --data-dir=/tmp/d and --fps=30 use
  // the second spelling.
  ASSERT_TRUE(parseCommandLine({"--headless", "--script", "s.txt", "--data-dir=/tmp/d", "--seed", "42", "--fps=30",
                                "--scene", "CoreDemo", "--strict", "--assets", "/tmp/a", "--verbose"},
                               line, err))
      << err;
  EXPECT_TRUE(line.headless);
  EXPECT_TRUE(line.strict);
  EXPECT_FALSE(line.help);
  EXPECT_EQ(line.script, std::filesystem::path("s.txt"));
  EXPECT_EQ(line.run.dataDir, std::filesystem::path("/tmp/d"));
  EXPECT_EQ(line.run.seed, 42u);
  EXPECT_EQ(line.run.fps, 30);
  EXPECT_EQ(line.run.scene, "CoreDemo");
  EXPECT_EQ(line.run.assetsDir, std::filesystem::path("/tmp/a"));
  EXPECT_TRUE(line.run.verbose);
}

TEST(CommandLine, DefaultsWithoutOptions) {
  CommandLine line;
  std::string err;
  ASSERT_TRUE(parseCommandLine({}, line, err));
  EXPECT_FALSE(line.headless);
  EXPECT_FALSE(line.script);
  EXPECT_FALSE(line.run.dataDir);
  EXPECT_EQ(line.run.fps, 60);
  EXPECT_EQ(line.run.seed, 1u);
  EXPECT_EQ(line.run.assetsDir, defaultAssetsDir());
  EXPECT_TRUE(line.run.scene.empty());
}

TEST(CommandLine, RefusesBadOptionsWithTheReason) {
  // The numbers 2 and 1001 lie just outside 3 to 1000. 12abc and 59.9 begin with valid digits, so
  // reading only the leading number would wrongly accept them.
  const BadCase cases[] = {
      {{"--fly"}, "unknown option '--fly'"},
      {{"extra"}, "unknown option 'extra'"},
      {{"--script"}, "--script needs a value"},
      {{"--data-dir="}, "--data-dir needs a non-empty value"},
      {{"--seed", "-1"}, "--seed needs a whole number"},
      {{"--seed", "12abc"}, "got '12abc'"},
      {{"--fps", "0"}, "--fps needs a whole number from 3 to 1000"},
      {{"--fps", "2"}, "got '2'"},
      {{"--fps", "1001"}, "got '1001'"},
      {{"--fps", "59.9"}, "got '59.9'"},
      {{"--headless=yes"}, "--headless takes no value"},
  };
  for (const BadCase& c : cases) {
    // Each row needs at least one argument for front(). Rows for the same option share this trace,
    // and the printed error tells them apart.
    SCOPED_TRACE(c.args.front());
    CommandLine line;
    std::string err;
    EXPECT_FALSE(parseCommandLine(c.args, line, err));
    EXPECT_NE(err.find(c.fragment), std::string::npos) << err;
  }
}

}  // namespace
