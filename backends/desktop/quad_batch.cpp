/*
 * Collects 2D triangles in a CPU list and draws them in runs that share a texture and sampling
 * mode. begin sets the blend state and projection, the quad, rect and fan calls append vertices,
 * and flush uploads and draws what is pending. A change of texture, sampling or clip flushes by
 * itself, but the last run waits for an explicit flush, and begin discards whatever is still
 * pending.
 */
#include "backends/desktop/quad_batch.h"

#include <glm/gtc/matrix_transform.hpp>

namespace rh {

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPos, 0.0, 1.0);
}
)";

// In alpha mode the texture's single channel arrives in red and scales just the alpha, leaving the
// vertex colour's rgb as it is.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uAlpha;
out vec4 outColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  outColor = uAlpha == 1 ? vec4(vColor.rgb, vColor.a * t.r) : t * vColor;
}
)";

}  // namespace

bool QuadBatch::init(std::string& error) {
  program_ = gl::Program::build("quad", kVertex, kFragment, error);
  if (!program_) return false;
  uProjection_ = program_.uniform("uProjection");
  uAlpha_ = program_.uniform("uAlpha");
  uTexture_ = program_.uniform("uTexture");
  vertices_.create(false);
  glBindVertexArray(vertices_.vao);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_.vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
  glBindVertexArray(0);
  // Solid shapes sample this white texel, so the colour shader's multiplication yields the plain
  // vertex colour and they need no shader of their own.
  const uint8_t whitePixel[4] = {255, 255, 255, 255};
  white_.create(1, 1, 4, whitePixel, false, true);
  return true;
}

void QuadBatch::begin(glm::ivec2 size) {
  size_ = size;
  pending_.clear();
  // use swaps 0 for the white texture, so the first shape of a pass differs from this 0 and sets
  // its own texture.
  texture_ = 0;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage builds up: 0.5 over 0.5 gives 0.75, where the
  // colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_SCISSOR_TEST);
  program_.use();
  // Bottom and top are swapped to make y grow downwards.
  const Mat4 projection = glm::ortho(0.0f, float(size.x), float(size.y), 0.0f, -1.0f, 1.0f);
  gl::setUniform(uProjection_, projection);
  gl::setUniform(uTexture_, 0);
}

void QuadBatch::use(GLuint texture, Sampling sampling) {
  if (texture == 0) texture = white_.id();
  if (texture != texture_ || sampling != sampling_) {
    // Pending vertices belong to the old texture, so they are drawn before it is replaced.
    flush();
    texture_ = texture;
    sampling_ = sampling;
  }
}

void QuadBatch::quad(GLuint texture, Sampling sampling, const Vec2 (&p)[4], const Vec2 (&uv)[4], const Color& color) {
  use(texture, sampling);
  const Vec4 c{color.r, color.g, color.b, color.a};
  // Two triangles that share the diagonal from corner 0 to corner 2.
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int i : order) pending_.push_back(Vertex{p[i], uv[i], c});
}

void QuadBatch::rect(GLuint texture, Sampling sampling, Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, const Color& color) {
  const Vec2 p[4] = {p0, {p1.x, p0.y}, p1, {p0.x, p1.y}};
  const Vec2 uv[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
  quad(texture, sampling, p, uv, color);
}

void QuadBatch::fan(const std::vector<Vec2>& points, const Color& color) {
  if (points.size() < 3) return;
  use(white_.id(), Sampling::Color);
  const Vec4 c{color.r, color.g, color.b, color.a};
  // Each triangle joins the first point to two neighbours, so 5 points give 3 triangles.
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    pending_.push_back(Vertex{points[0], {0.5f, 0.5f}, c});
    pending_.push_back(Vertex{points[i], {0.5f, 0.5f}, c});
    pending_.push_back(Vertex{points[i + 1], {0.5f, 0.5f}, c});
  }
}

void QuadBatch::fan(GLuint texture, Sampling sampling, const std::vector<Vec2>& points, const std::vector<Vec2>& uvs,
                    const Color& color) {
  if (points.size() < 3 || uvs.size() != points.size()) return;
  use(texture, sampling);
  const Vec4 c{color.r, color.g, color.b, color.a};
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    pending_.push_back(Vertex{points[0], uvs[0], c});
    pending_.push_back(Vertex{points[i], uvs[i], c});
    pending_.push_back(Vertex{points[i + 1], uvs[i + 1], c});
  }
}

void QuadBatch::setClip(const glm::ivec4* rect) {
  // Shapes already queued must be drawn under the clip they were added with.
  flush();
  if (!rect) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  // The rectangle's w is its height: on a 600-pixel-high target, y 100 and height 50 put the
  // scissor's bottom edge at 450.
  glEnable(GL_SCISSOR_TEST);
  // GL's scissor origin is the bottom-left corner.
  glScissor(rect->x, size_.y - (rect->y + rect->w), std::max(0, rect->z), std::max(0, rect->w));
}

void QuadBatch::flush() {
  if (pending_.empty()) return;
  // The program, texture and buffers are bound again for each draw, so other GL code may change
  // those bindings between flushes.
  program_.use();
  gl::setUniform(uAlpha_, sampling_ == Sampling::Alpha ? 1 : 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glBindVertexArray(vertices_.vao);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(pending_.size() * sizeof(Vertex)), pending_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(pending_.size()));
  glBindVertexArray(0);
  ++drawCalls_;
  pending_.clear();
}

}  // namespace rh
