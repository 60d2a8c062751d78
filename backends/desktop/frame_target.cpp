/*
 * Gives the scene a multisampled framebuffer and copies the result into the window's back buffer.
 * A frame runs begin(), the drawing, then resolve(); request() only stores a count that the next
 * begin() picks up. begin() rebuilds through make() when the size or the wanted count changes, and
 * active_ tells resolve() whether there is a frame to copy.
 */
#include "backends/desktop/frame_target.h"

#include <algorithm>
#include <cctype>

namespace rh {

// Matches any part of the name in any letter case, since drivers add further details around it.
bool isSoftwareRenderer(std::string_view glRenderer) {
  std::string lower(glRenderer);
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (lower.find(name) != std::string::npos) return true;
  return false;
}

FrameTarget::~FrameTarget() { freeBuffers(); }

// Forgetting the size and count makes the next begin() build anew, while the requested count is
// kept. Once the names are 0, the destructor makes no GL calls.
void FrameTarget::release() {
  freeBuffers();
  size_ = {0, 0};
  made_ = -1;
  samples_ = 0;
  active_ = false;
}

void FrameTarget::freeBuffers() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = color_ = depth_ = 0;
}

void FrameTarget::request(int samples) { requested_ = std::max(samples, 0); }

bool FrameTarget::make(glm::ivec2 size, int samples) {
  freeBuffers();
  glGenFramebuffers(1, &fbo_);
  glGenRenderbuffers(1, &color_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // A driver may accept the storage call yet round the count; what counts is what it made.
  GLint made = 0;
  if (status == GL_FRAMEBUFFER_COMPLETE) {
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &made);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
  }
  // Drops the errors a refused storage call left behind, so that later error checks do not blame
  // another call.
  while (glGetError() != GL_NO_ERROR) {
  }
  // A frame with fewer than 2 samples brings no smoothing, so it counts as a failure.
  if (status != GL_FRAMEBUFFER_COMPLETE || made < 2) {
    freeBuffers();
    return false;
  }
  samples_ = made;
  return true;
}

bool FrameTarget::begin(glm::ivec2 size) {
  active_ = false;
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  const int wanted = std::min(requested_, int(most));
  if (wanted < 2 || size.x <= 0 || size.y <= 0) {
    // A request for 4 where the driver's limit is 1 gives wanted = 1 and leaves this note.
    if (requested_ >= 2 && size.x > 0 && size.y > 0 && made_ != wanted)
      note_ = "no multisampling: the driver offers " + std::to_string(most) + " samples a pixel";
    freeBuffers();
    made_ = wanted;
    samples_ = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
  // made_ holds the count asked for, not the one obtained, so a failed attempt is not repeated on
  // each frame with the same size and count.
  if (size != size_ || made_ != wanted) {
    size_ = size;
    made_ = wanted;
    samples_ = 0;
    note_.clear();
    freeBuffers();
    // Fewer samples before none at all.
    for (int s = wanted; s >= 2 && !fbo_; s /= 2) make(size, s);
    if (!fbo_) note_ = "no multisampling: a " + std::to_string(wanted) + "-sample frame could not be made";
  }
  if (!fbo_) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  active_ = true;
  return true;
}

void FrameTarget::resolve() {
  if (!active_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // A multisampled source needs equal rectangles, as here. Only colour is copied; the depth values
  // stay behind. The scissor test applies to this copy.
  glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  active_ = false;
}

}  // namespace rh
