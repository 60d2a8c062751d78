#include "backends/desktop/shadow_map.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"

namespace rh {

SunView fitSunView(const Camera& camera, const Vec3& towardsSun, float distance, int mapSize, const Bounds& casters) {
  SunView out;
  const Vec3 l = glm::normalize(towardsSun);
  const float near = std::max(camera.nearClipPlane, 0.01f);
  const float far = std::max(std::min(distance, camera.farClipPlane), near + 0.1f);
  out.distance = far;
  Vec3 corners[8];
  Vec3 centre(0);
  for (int i = 0; i < 8; ++i) {
    const Vec3 viewport{float(i & 1), float((i >> 1) & 1), (i & 4) ? far : near};
    corners[i] = camera.viewportToWorldPoint(viewport);
    centre += corners[i] * 0.125f;
  }
  float radius = 0;
  for (const Vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
  // Rounded up, so float noise in the corners never changes the texel size.
  radius = std::ceil(radius * 4.0f) / 4.0f + 0.25f;

  const Vec3 up = std::abs(l.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  const Mat4 turn = glm::lookAt(Vec3(0), -l, up);  // the sun's axes; it looks along -z
  Vec3 c = Vec3(turn * Vec4(centre, 1));
  const float texel = 2.0f * radius / float(mapSize);
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  // Towards the sun (+z here) the map reaches the highest caster; not without
  // bound, so depth keeps its precision in a huge scene.
  float top = c.z + radius;
  if (!casters.empty) top = std::clamp(casters.transformed(turn).max.z + 1.0f, top, top + 1000.0f);
  const float bottom = c.z - radius - 1.0f;
  const Mat4 projection = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -top, -bottom);
  out.viewProjection = projection * turn;
  out.texelSize = texel;
  return out;
}

ShadowMap::~ShadowMap() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (texture_) glDeleteTextures(1, &texture_);
}

bool ShadowMap::init(std::string& error) {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // 16 bits: the sun's view is orthographic, so depth steps are even, a few
  // millimetres over the map's depth; half the memory and traffic of 24.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kSize, kSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
  // Linear comparison: each lookup already blends the four nearest texels' answers.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  // Outside the map everything is lit.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  const float border[4] = {1, 1, 1, 1};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    error = "the shadow map's depth texture cannot be drawn into (status " + std::to_string(status) + ")";
    return false;
  }
  return true;
}

void ShadowMap::begin() {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, kSize, kSize);
  glDepthMask(GL_TRUE);
  glClearDepth(1.0);
  glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace rh
