#pragma once
// Small owners of OpenGL objects (programs, textures, buffers) and the shader
// compile step. Every GL call needs the window's context to be current.
#include <epoxy/gl.h>

#include <string>
#include <utility>

#include "platform/core/math.h"

namespace rh::gl {

// A linked shader program; invalid (id 0) with the compile log in `error`.
class Program {
 public:
  Program() = default;
  ~Program();
  Program(Program&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
  Program& operator=(Program&& o) noexcept;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  static Program build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);
  GLuint id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void use() const { glUseProgram(id_); }
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

// An RGBA8 or R8 2D texture.
class Texture {
 public:
  Texture() = default;
  ~Texture();
  Texture(Texture&& o) noexcept
      : id_(std::exchange(o.id_, 0)), width_(o.width_), height_(o.height_) {}
  Texture& operator=(Texture&& o) noexcept;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // `pixels` may be null (contents undefined). `channels` is 1 (R8) or 4 (RGBA8).
  // With `mipmaps` the texture gets its smaller levels and is sampled between
  // them (trilinear when `linear`), so far surfaces average their texels
  // instead of picking a few of them; update() does not renew the levels.
  void create(int width, int height, int channels, const void* pixels, bool linear = true, bool repeat = false,
              bool mipmaps = false);
  void update(int x, int y, int width, int height, int channels, const void* pixels);
  GLuint id() const { return id_; }
  int width() const { return width_; }
  int height() const { return height_; }
  explicit operator bool() const { return id_ != 0; }

 private:
  GLuint id_ = 0;
  int width_ = 0;
  int height_ = 0;
};

// A vertex array with its vertex and index buffers.
struct VertexArray {
  GLuint vao = 0, vbo = 0, ibo = 0;
  VertexArray() = default;
  ~VertexArray();
  VertexArray(VertexArray&& o) noexcept
      : vao(std::exchange(o.vao, 0)), vbo(std::exchange(o.vbo, 0)), ibo(std::exchange(o.ibo, 0)) {}
  VertexArray& operator=(VertexArray&& o) noexcept;
  VertexArray(const VertexArray&) = delete;
  VertexArray& operator=(const VertexArray&) = delete;
  void create(bool withIndices);
};

inline void setUniform(GLint loc, const Mat4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]); }
inline void setUniform(GLint loc, const Vec4& v) { glUniform4f(loc, v.x, v.y, v.z, v.w); }
inline void setUniform(GLint loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }
inline void setUniform(GLint loc, const Vec2& v) { glUniform2f(loc, v.x, v.y); }
inline void setUniform(GLint loc, float v) { glUniform1f(loc, v); }
inline void setUniform(GLint loc, int v) { glUniform1i(loc, v); }

}  // namespace rh::gl
