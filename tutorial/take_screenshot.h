#pragma once
// A developer key: F9 saves the screen as "screenshot<n>.png" in the data
// folder, n the first number from screenshotCount + 1 that no file there has.
#include "platform/behaviour.h"

namespace rh {

class TakeScreenshot final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "TakeScreenshot";
  static constexpr const char* kKey = "F9";
  int screenshotCount = 0;  // the last number written; the first file is 1

  void onFrame() override;

  static void bind(auto& b) { b.field("screenshotCount", &TakeScreenshot::screenshotCount); }
};

}  // namespace rh
