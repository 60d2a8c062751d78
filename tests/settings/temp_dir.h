/*
 * Gives a test a scratch folder that lasts as long as its TempDir object, and helpers that move
 * whole files to and from strings unchanged.
 */
#pragma once
// A uniquely named folder under the system temp folder, removed with its contents
// when the test is done.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace rh::test {

class TempDir {
 public:
  explicit TempDir(const std::string& tag = "settings") {
    static std::atomic<int> counter{0};
    auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    // The pid separates processes and the counter separates objects within one: the second
    // default-tagged folder of process 812 starts with rh-settings-812-1-.
    path_ = std::filesystem::temp_directory_path() /
            ("rh-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
             std::to_string(ticks));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // With an error code remove_all reports failure instead of throwing, which in a destructor
    // would end the test program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // A copy's destructor would delete the folder while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A file that can't be opened reads as an empty string, just like an empty file.
inline std::string readBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces earlier contents; the parent folder must already exist, since opening a stream doesn't
// create it.
inline void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace rh::test
