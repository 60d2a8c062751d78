// The default multisampling follows the GL renderer: none on Mesa's software
// rasterisers, the usual samples on a GPU (including Mesa's GPU drivers,
// whose renderer strings name LLVM too).
#include <gtest/gtest.h>

#include "backends/desktop/frame_target.h"

namespace rh {
namespace {

struct RendererCase {
  const char* renderer;
  int samples;
};

TEST(FrameTargetAutoSamples, FollowTheRenderer) {
  const RendererCase cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", 0},
      {"LLVMPIPE (LLVM 11.0.1, 128 bits)", 0},
      {"softpipe", 0},
      {"Software Rasterizer", 0},
      {"Mesa DRI swrast", 0},
      {"AMD Radeon RX 6700 XT (navi22, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", FrameTarget::kDefaultSamples},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", FrameTarget::kDefaultSamples},
      {"NVIDIA GeForce GTX 1080/PCIe/SSE2", FrameTarget::kDefaultSamples},
      {"?", FrameTarget::kDefaultSamples},  // unknown renderer: keep the picture
  };
  for (const RendererCase& c : cases) EXPECT_EQ(FrameTarget::autoSamples(c.renderer), c.samples) << c.renderer;
}

}  // namespace
}  // namespace rh
