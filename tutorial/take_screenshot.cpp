/*
 * Polls for the key each frame and needs both input and a device before it captures anything.
 */
#include "tutorial/take_screenshot.h"

#include <filesystem>
#include <string>

#include "platform/device/device.h"
#include "platform/input/input.h"

namespace rh {

void TakeScreenshot::onFrame() {
  if (!engine().hasInput() || !engine().input().getKeyDown(kKey) || !engine().hasDevice()) return;
  Device& device = engine().device();
  const std::filesystem::path folder = device.dataFolder();
  std::filesystem::path file;
  std::error_code ec;
  do {
    // With the count at 0 and screenshot1.png and screenshot2.png present, the loop stops at 3. A
    // failed existence test also ends it.
    ++screenshotCount;
    file = folder / ("screenshot" + std::to_string(screenshotCount) + ".png");
  } while (std::filesystem::exists(file, ec));
  device.captureScreen(file);
}

}  // namespace rh
