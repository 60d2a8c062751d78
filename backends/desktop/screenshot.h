#pragma once
// Frame read-back and PNG files: what screenshots and the render tests use.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rh {

// An RGBA image, top row first (as a PNG stores it).
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width × height × 4 bytes

  bool empty() const { return width <= 0 || height <= 0; }
  // (x, y) from the top-left corner; clamped to the image.
  const uint8_t* at(int x, int y) const;
};

// Reads the current back buffer (before the swap) and flips it to top-first rows.
RgbaImage readBackBuffer(int width, int height);

// Writes a PNG; false with `error` naming the file and the reason.
bool writePng(const std::filesystem::path& file, const RgbaImage& image, std::string& error);
// Reads a PNG (tests and tools); an empty image with `error` when it cannot.
RgbaImage readPng(const std::filesystem::path& file, std::string& error);

}  // namespace rh
