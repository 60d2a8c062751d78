#pragma once
// The multisampled frame the scene is drawn into: colour and depth
// renderbuffers of the drawable's size with several samples a pixel, resolved
// into the window's back buffer (where the UI, the swap and screenshots find
// it). Where the driver offers no multisampling, or the target cannot be
// made, it stays off and the scene is drawn straight into the back buffer.
#include <string>
#include <string_view>

#include "backends/desktop/gl_util.h"

namespace rh {

// True when `glRenderer` (GL_RENDERER) names one of Mesa's software
// rasterisers, where every sample is shaded and resolved on the CPU.
bool isSoftwareRenderer(std::string_view glRenderer);

class FrameTarget {
 public:
  static constexpr int kDefaultSamples = 4;
  // Asked for by default: kDefaultSamples on a GPU, none on a software
  // renderer (there it costs more than the whole rest of the frame's fill).
  static constexpr int kAutoSamples = -1;
  static int autoSamples(std::string_view glRenderer) { return isSoftwareRenderer(glRenderer) ? 0 : kDefaultSamples; }

  FrameTarget() = default;
  ~FrameTarget();
  FrameTarget(const FrameTarget&) = delete;
  FrameTarget& operator=(const FrameTarget&) = delete;

  // Asks for `samples` a pixel from the next frame on: clamped to the
  // driver's GL_MAX_SAMPLES; below 2 switches multisampling off.
  void request(int samples);
  int requested() const { return requested_; }
  // Samples a pixel of the last frame begun (0: drawn into the back buffer).
  int samples() const { return samples_; }
  // What the last attempt to make the target said (empty when it worked or was not asked for).
  const std::string& note() const { return note_; }

  // Binds the target for a `size` frame (made again after a size change).
  // False: draw into the back buffer instead, which stays bound.
  bool begin(glm::ivec2 size);
  // Resolves the frame into the back buffer and leaves the back buffer bound.
  void resolve();
  // Gives the buffers back (while the context still exists).
  void release();

 private:
  bool make(glm::ivec2 size, int samples);
  void freeBuffers();

  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  glm::ivec2 size_{0, 0};
  int requested_ = kDefaultSamples;
  int made_ = -1;     // samples the current buffers were made with (-1: none tried)
  int samples_ = 0;
  bool active_ = false;
  std::string note_;
};

}  // namespace rh
