/*
 * Copies the drawn frame out of OpenGL and moves RGBA images to and from PNG files. The three
 * functions share no state and meet in RgbaImage. A read-back that is asked for no area and a read
 * that fails both give an empty image, and writePng() refuses one with an error.
 */
#include "backends/desktop/screenshot.h"

#include <epoxy/gl.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace rh {

// In a 4×3 image (9, 1) clamps to (3, 1), whose bytes start at (1 * 4 + 3) * 4 = 28.
const uint8_t* RgbaImage::at(int x, int y) const {
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
}

RgbaImage readBackBuffer(int width, int height) {
  RgbaImage image;
  if (width <= 0 || height <= 0) return image;
  image.width = width;
  image.height = height;
  std::vector<uint8_t> bottomUp(size_t(width) * size_t(height) * 4);
  glReadBuffer(GL_BACK);
  // The buffer has no room for row padding: an alignment of 8 would add 4 bytes to each row of odd
  // width and run past its end.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  image.pixels.resize(bottomUp.size());
  const size_t row = size_t(width) * 4;
  // OpenGL hands over the bottom row first. With a height of 3, row 0 is copied from row 2 and row
  // 2 from row 0.
  for (int y = 0; y < height; ++y)
    std::memcpy(image.pixels.data() + size_t(y) * row, bottomUp.data() + size_t(height - 1 - y) * row, row);
  // The back buffer's alpha is whatever blending left there; a screenshot is opaque.
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

bool writePng(const std::filesystem::path& file, const RgbaImage& image, std::string& error) {
  if (image.empty()) {
    error = "cannot write " + file.string() + ": the image is empty";
    return false;
  }
  std::error_code ec;
  if (file.has_parent_path() && !std::filesystem::exists(file.parent_path(), ec)) {
    error = "cannot write " + file.string() + ": folder " + file.parent_path().string() + " does not exist";
    return false;
  }
  // Encoded in memory and written here, since the library's own file writer
  // checks neither the write nor the close: a full disk would leave an empty
  // file behind a success.
  std::vector<unsigned char> png;
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
  };
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
    error = "cannot write " + file.string() + ": the image could not be encoded";
    return false;
  }
  auto fail = [&](int err) {
    error = "cannot write " + file.string() + ": " + std::strerror(err);
    return false;
  };
  std::FILE* f = std::fopen(file.string().c_str(), "wb");
  if (!f) return fail(errno);
  // Cleared so that an old errno is not reported as this write's reason; EIO fills in when a call
  // fails without setting one. The first error is kept, and the file is closed even after a failed
  // write.
  errno = 0;
  int err = std::fwrite(png.data(), 1, png.size(), f) == png.size() ? 0 : (errno ? errno : EIO);
  if (std::fflush(f) != 0 && !err) err = errno ? errno : EIO;
  if (std::fclose(f) != 0 && !err) err = errno ? errno : EIO;
  if (err) {
    std::error_code ignored;
    // Removes the partial PNG, but not a device or pipe that was named as the target.
    if (std::filesystem::is_regular_file(file, ignored)) std::filesystem::remove(file, ignored);
    return fail(err);
  }
  return true;
}

RgbaImage readPng(const std::filesystem::path& file, std::string& error) {
  RgbaImage image;
  int channels = 0;
  // Asking for 4 channels makes the decoder expand grey or RGB files, so the size computed below
  // holds for them too.
  stbi_uc* data = stbi_load(file.string().c_str(), &image.width, &image.height, &channels, 4);
  if (!data) {
    error = "cannot read " + file.string() + ": " + stbi_failure_reason();
    return RgbaImage{};
  }
  image.pixels.assign(data, data + size_t(image.width) * size_t(image.height) * 4);
  stbi_image_free(data);
  return image;
}

}  // namespace rh
