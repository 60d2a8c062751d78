#pragma once
// Batched 2D drawing in screen pixels (origin top-left, y down): UI images,
// text, sprites of the overlay. Consecutive quads with the same texture go
// out in one draw call.
#include <vector>

#include "backends/desktop/gl_util.h"
#include "platform/core/math.h"

namespace rh {

class QuadBatch {
 public:
  // Alpha textures (R8, text atlas) colour their texels with the vertex colour;
  // colour textures multiply by it.
  enum class Sampling { Color, Alpha };

  bool init(std::string& error);
  // Starts a pass over a `size` pixel target.
  void begin(glm::ivec2 size);
  // A quad with corners in order top-left, top-right, bottom-right, bottom-left.
  void quad(GLuint texture, Sampling sampling, const Vec2 (&p)[4], const Vec2 (&uv)[4], const Color& color);
  void rect(GLuint texture, Sampling sampling, Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, const Color& color);
  // A solid-colour convex fan (the spinner).
  void fan(const std::vector<Vec2>& points, const Color& color);
  // A textured convex fan (radial fills): points[0] is the hub, `uvs` match `points`.
  void fan(GLuint texture, Sampling sampling, const std::vector<Vec2>& points, const std::vector<Vec2>& uvs,
           const Color& color);
  // Clips later quads to a pixel rectangle (top-left origin); none = the whole target.
  void setClip(const glm::ivec4* rect);
  void flush();
  GLuint whiteTexture() const { return white_.id(); }
  uint64_t drawCalls() const { return drawCalls_; }

 private:
  struct Vertex {
    Vec2 pos;
    Vec2 uv;
    Vec4 color;
  };
  void use(GLuint texture, Sampling sampling);

  gl::Program program_;
  gl::VertexArray vertices_;
  gl::Texture white_;
  GLint uProjection_ = -1, uAlpha_ = -1, uTexture_ = -1;
  std::vector<Vertex> pending_;
  GLuint texture_ = 0;
  Sampling sampling_ = Sampling::Color;
  glm::ivec2 size_{0, 0};
  uint64_t drawCalls_ = 0;
};

}  // namespace rh
