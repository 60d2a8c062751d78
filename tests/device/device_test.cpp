/*
 * Checks two rules of the device layer: which links may be opened and where the game's data folder
 * lies. The link rule is a table of addresses run through one parameterised test. The folder tests
 * change XDG_DATA_HOME and HOME for the whole process, so their fixture saves both variables
 * first, works in a folder of its own and restores everything afterwards.
 */
#include "platform/device/device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace rh {
namespace {

namespace fs = std::filesystem;

// A string_view carries its length, which lets a case hold a NUL byte in the middle; a plain C
// string would end there.
struct UrlCase {
  std::string_view url;
  bool safe;
};

// Test names show the URL with unprintable bytes escaped.
void PrintTo(const UrlCase& c, std::ostream* os) {
  *os << (c.safe ? "safe " : "unsafe ");
  for (const char ch : c.url) {
    const auto b = static_cast<unsigned char>(ch);
    // Space and DEL are escaped along with the control bytes, and so is everything from 0x80 up:
    // 0x7f prints as <7f>, its high four bits first.
    if (b > 0x20 && b < 0x7F) {
      *os << ch;
    } else {
      static const char kHex[] = "0123456789abcdef";
      *os << "<" << kHex[b >> 4] << kHex[b & 15] << ">";
    }
  }
}

class SafeUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(SafeUrl, AcceptsOnlyPlainWebLinks) { EXPECT_EQ(isSafeUrl(GetParam().url), GetParam().safe) << GetParam().url; }

using namespace std::string_view_literals;

// The rejected cases cover a missing host, other schemes, and spaces or control characters
// anywhere in the address. The upper-case one shows that the scheme is matched without regard to
// case. The NUL case needs its sv suffix to keep the bytes after the NUL, and the U+0085 literal
// is split so that the following "a" is not read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Table, SafeUrl,
    ::testing::Values(UrlCase{"https://example.com", true}, UrlCase{"http://example.com/a/b?q=1&r=%20#top", true},
                      UrlCase{"HTTPS://Example.COM/", true}, UrlCase{"https://example.com:8443/x", true},
                      UrlCase{"https://play.google.com/store/apps/details?id=com.railhaven", true},
                      UrlCase{"", false}, UrlCase{"https://", false}, UrlCase{"http://", false},
                      UrlCase{"https:///etc/passwd", false}, UrlCase{"https://?q", false},
                      UrlCase{"https:example.com", false}, UrlCase{"ftp://example.com", false},
                      UrlCase{"file:///etc/passwd", false}, UrlCase{"javascript:alert(1)", false},
                      UrlCase{"market://details?id=x", false}, UrlCase{"mailto:a@example.com", false},
                      UrlCase{" https://example.com", false}, UrlCase{"https://exa mple.com", false},
                      UrlCase{"https://example.com\n", false}, UrlCase{"https://exa\tmple.com", false},
                      UrlCase{"https://example.com\x7f", false}, UrlCase{"https://exa\0mple.com"sv, false},
                      UrlCase{"https://ex\xc2\x85" "ample.com", false},  // U+0085, a C1 control in UTF-8
                      UrlCase{"https://example.com/\x1b[31m", false}));

// Sets environment variables for one test and puts the old values back.
class DataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
      const char* v = std::getenv(name);
      // The value is copied because a later setenv may invalidate the pointer from getenv. An
      // unset variable is stored as nullopt, apart from one that is set but empty.
      saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    // Each test gets a folder named after itself, cleared first in case an earlier run was cut
    // short.
    root_ = fs::path(RH_BINARY_DIR) / "test-tmp" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    fs::remove_all(root_);
  }
  // nullopt removes the variable, while an empty path sets it to an empty string; the folder table
  // needs both.
  static void setEnv(const char* name, const std::optional<fs::path>& value) {
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }

  fs::path root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DataFolder, PicksTheFirstGivenPlaceAndCreatesIt) {
  struct Case {
    const char* what;
    std::optional<fs::path> commandLine, xdg, home;
    fs::path expected;
  };
  // Each row drops or spoils the place that won before, so the next in line must be taken. An XDG
  // folder gets "railhaven" appended, HOME gets ".local/share/railhaven", and a command line
  // folder is used as given. The last two rows use home2 and home3, which do not exist yet, so
  // finding them proves they were created.
  const Case cases[] = {
      {"--data-dir wins", root_ / "cli" / "nested", root_ / "xdg", root_ / "home", root_ / "cli" / "nested"},
      {"then XDG_DATA_HOME", std::nullopt, root_ / "xdg", root_ / "home", root_ / "xdg" / "railhaven"},
      {"then HOME", std::nullopt, std::nullopt, root_ / "home", root_ / "home/.local/share/railhaven"},
      {"empty XDG_DATA_HOME is unset", std::nullopt, fs::path(), root_ / "home2",
       root_ / "home2/.local/share/railhaven"},
      {"relative XDG_DATA_HOME is ignored", std::nullopt, fs::path("rel/xdg"), root_ / "home3",
       root_ / "home3/.local/share/railhaven"},
  };
  for (const Case& c : cases) {
    setEnv("XDG_DATA_HOME", c.xdg);
    setEnv("HOME", c.home);
    const fs::path got = resolveDataFolder(c.commandLine);
    EXPECT_EQ(got, c.expected) << c.what;
    EXPECT_TRUE(fs::is_directory(c.expected)) << c.what;
  }
}

TEST_F(DataFolder, RelativeCommandLineFolderComesBackAbsolute) {
  const fs::path got = resolveDataFolder(fs::relative(root_ / "rel"));
  EXPECT_TRUE(got.is_absolute());
  // equivalent() compares the actual folders on disk, so the result may be spelled differently but
  // must exist.
  EXPECT_TRUE(fs::equivalent(got, root_ / "rel"));
}

TEST_F(DataFolder, ExistingFolderIsKept) {
  fs::create_directories(root_ / "cli");
  std::ofstream(root_ / "cli" / "settings.db") << "x";
  EXPECT_EQ(resolveDataFolder(root_ / "cli"), root_ / "cli");
  EXPECT_TRUE(fs::exists(root_ / "cli" / "settings.db"));
}

// Three ways to fail: a plain file in the folder's place, an empty path given explicitly, and no
// source at all. The first must also name the path in its message.
TEST_F(DataFolder, FailsWithTheReason) {
  std::ofstream(root_ / "a-file") << "x";
  try {
    resolveDataFolder(root_ / "a-file");
    FAIL() << "a plain file is no data folder";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("a-file"), std::string::npos) << e.what();
  }
  EXPECT_THROW(resolveDataFolder(fs::path()), std::runtime_error);
  // With both variables removed and no command line folder, no candidate is left. TearDown puts
  // the old values back.
  setEnv("XDG_DATA_HOME", std::nullopt);
  setEnv("HOME", std::nullopt);
  EXPECT_THROW(resolveDataFolder(std::nullopt), std::runtime_error);
}

}  // namespace
}  // namespace rh
