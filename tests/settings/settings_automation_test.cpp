// What the pref commands answer when the store cannot write: a set is still seen by
// the run but says it is not stored, and a save fails until everything is written.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "platform/settings/settings.h"
#include "tests/app/app_fixture.h"

namespace rh::test {
namespace {

TEST_F(AppTest, PrefSetAndSaveSayWhenAValueIsNotInTheFile) {
  start();
  EXPECT_EQ(exec("pref set Coins int 1").text(), R"({"ok":true})");
  run->settings().setDiskFullForTest(true);
  const std::string garage(20000, 'g');  // needs new pages, which a full disk does not have

  const Answer set = exec("pref set Garage string " + garage);
  EXPECT_TRUE(set.ok);
  ASSERT_TRUE(set.value.has_value()) << set.text();
  EXPECT_EQ((*set.value)["stored"], false);
  EXPECT_EQ((*set.value)["pending"], 1);
  EXPECT_NE((*set.value)["reason"].get<std::string>().find("full"), std::string::npos) << set.text();
  EXPECT_EQ(value("pref get Garage string"), garage);

  const Answer save = exec("pref save");
  EXPECT_FALSE(save.ok);
  EXPECT_NE(save.error.find("1 values are not written yet"), std::string::npos) << save.text();

  run->settings().setDiskFullForTest(false);
  EXPECT_EQ(exec("pref save").text(), R"({"ok":true})");
  start();
  EXPECT_EQ(value("pref get Garage string"), garage);
}

// A store that cannot open its file (a folder in its place): every set says so, and
// so does save.
TEST_F(AppTest, PrefAnswersOfAStoreWithoutDatabase) {
  std::filesystem::create_directories(dataDir.path() / "settings.db");
  start();
  const Answer set = exec("pref set Coins int 1");
  EXPECT_TRUE(set.ok);
  ASSERT_TRUE(set.value.has_value()) << set.text();
  EXPECT_EQ((*set.value)["stored"], false);
  EXPECT_EQ((*set.value)["pending"], 0);
  EXPECT_NE((*set.value)["reason"].get<std::string>().find("no database"), std::string::npos) << set.text();
  EXPECT_EQ(value("pref get Coins"), 1);
  const Answer save = exec("pref save");
  EXPECT_FALSE(save.ok);
  EXPECT_NE(save.error.find("memory only"), std::string::npos) << save.text();
}

}  // namespace
}  // namespace rh::test
