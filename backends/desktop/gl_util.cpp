/*
 * Builds shader programs and textures and ties the lifetime of OpenGL names to C++ objects. A name
 * of 0 means that nothing is owned: moving takes the name and leaves 0 behind, so one object
 * deletes it. Program::build() runs both stages through compile() and then links them, and on
 * failure hands back an empty program with the reason in its error string.
 */
#include "backends/desktop/gl_util.h"

#include <vector>

namespace rh::gl {

namespace {

// Returns 0 on failure with the driver's message in `log`, which is left untouched on success. The
// source must end with a zero byte, as no length is passed.
GLuint compile(GLenum kind, const char* source, std::string& log) {
  const GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
    // At least one zero byte keeps the text terminated even if the driver reports a log length of
    // 0.
    std::vector<char> text(size_t(std::max(length, 1)), '\0');
    glGetShaderInfoLog(s, length, nullptr, text.data());
    log = text.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

Program::~Program() {
  if (id_) glDeleteProgram(id_);
}

Program& Program::operator=(Program&& o) noexcept {
  if (this != &o) {
    // The old program goes first, or its name would be lost; the self-assignment test keeps it
    // from deleting the program being moved.
    if (id_) glDeleteProgram(id_);
    id_ = std::exchange(o.id_, 0);
  }
  return *this;
}

Program Program::build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error) {
  Program p;
  std::string log;
  const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, log);
  if (!vs) {
    error = std::string("shader '") + name + "' vertex stage: " + log;
    return p;
  }
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, log);
  if (!fs) {
    glDeleteShader(vs);
    error = std::string("shader '") + name + "' fragment stage: " + log;
    return p;
  }
  const GLuint id = glCreateProgram();
  glAttachShader(id, vs);
  glAttachShader(id, fs);
  glLinkProgram(id);
  // Attached shaders are only marked here; GL frees them when the program itself is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(id, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(size_t(std::max(length, 1)), '\0');
    glGetProgramInfoLog(id, length, nullptr, text.data());
    error = std::string("shader '") + name + "' link: " + text.data();
    glDeleteProgram(id);
    return p;
  }
  p.id_ = id;
  return p;
}

Texture::~Texture() {
  if (id_) glDeleteTextures(1, &id_);
}

Texture& Texture::operator=(Texture&& o) noexcept {
  if (this != &o) {
    if (id_) glDeleteTextures(1, &id_);
    id_ = std::exchange(o.id_, 0);
    width_ = o.width_;
    height_ = o.height_;
  }
  return *this;
}

// May be called again on the same object: the name is kept and its image and sampling settings are
// replaced. Any channel count other than 1 is read as four bytes a pixel. The texture stays bound
// afterwards.
void Texture::create(int width, int height, int channels, const void* pixels, bool linear, bool repeat,
                     bool mipmaps) {
  if (!id_) glGenTextures(1, &id_);
  width_ = width;
  height_ = height;
  glBindTexture(GL_TEXTURE_2D, id_);
  // Rows are tightly packed. With GL's default alignment of 4, a one-channel row 5 pixels wide
  // would be read as 8 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLenum format = channels == 1 ? GL_RED : GL_RGBA;
  const GLint internal = channels == 1 ? GL_R8 : GL_RGBA8;
  glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
  // Point-sampled textures stay crisp up close but still blend their levels
  // far away, where picking single texels would sparkle.
  const GLint minify = mipmaps ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR) : (linear ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  if (mipmaps) {
    // Restores GL's initial limit, as an earlier create() without mipmaps may have set it to 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
    glGenerateMipmap(GL_TEXTURE_2D);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
}

// Needs an earlier create() with the same channel count, and a rectangle that lies inside the
// texture.
void Texture::update(int x, int y, int width, int height, int channels, const void* pixels) {
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, channels == 1 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

VertexArray::~VertexArray() {
  if (ibo) glDeleteBuffers(1, &ibo);
  if (vbo) glDeleteBuffers(1, &vbo);
  if (vao) glDeleteVertexArrays(1, &vao);
}

VertexArray& VertexArray::operator=(VertexArray&& o) noexcept {
  if (this != &o) {
    this->~VertexArray();
    vao = std::exchange(o.vao, 0);
    vbo = std::exchange(o.vbo, 0);
    ibo = std::exchange(o.ibo, 0);
  }
  return *this;
}

// Meant for an empty object, since existing names would be overwritten without being deleted.
// Without indices, ibo stays 0 and the destructor skips it.
void VertexArray::create(bool withIndices) {
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  if (withIndices) glGenBuffers(1, &ibo);
}

}  // namespace rh::gl
