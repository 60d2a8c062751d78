/*
 * Turns a JSON texture definition into RGBA8 pixels. parseTextureDef reads the definition and
 * checks its ranges, renderTexture asks patternAt for the colour of each pixel, and TextureLibrary
 * gives its folder both steps as the loader for one id. A pixel depends only on the definition and
 * its position, so the same definition renders the same way each time.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <cmath>

#include "platform/data/assets.h"

namespace rh {

void TextureDef::bind(RecordBinder<TextureDef>& b) {
  b.field("width", &TextureDef::width).field("height", &TextureDef::height).field("pattern", &TextureDef::pattern);
  b.field("color", &TextureDef::color).field("color2", &TextureDef::color2).field("colors", &TextureDef::colors);
  b.field("cells", &TextureDef::cells).field("vertical", &TextureDef::vertical).field("seed", &TextureDef::seed);
  b.field("pixelsPerUnit", &TextureDef::pixelsPerUnit).field("filter", &TextureDef::filter);
  b.field("wrap", &TextureDef::wrap);
}

Color TextureData::pixel(int x, int y) const {
  // Positions outside the image give transparent black, whatever the wrap mode says.
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool parseTextureDef(const Json& json, TextureDef& def, std::string& error) {
  // Reading goes into a local, so the caller's def keeps its old value when any check fails.
  TextureDef out;
  DefinitionReadContext ctx;
  std::string err;
  if (!Codec<TextureDef>::read(json, out, ctx, err)) {
    error = err;
    return false;
  }
  // The upper limit also bounds memory: 1024 by 1024 pixels take 4 MiB. The lower one keeps
  // patternAt from dividing by zero.
  if (out.width < 1 || out.width > TextureDef::kMaxSize || out.height < 1 || out.height > TextureDef::kMaxSize) {
    error = "width and height: must be between 1 and " + std::to_string(TextureDef::kMaxSize) + " pixels";
    return false;
  }
  if (out.cells < 1 || out.cells > 256) {
    error = "cells: must be between 1 and 256";
    return false;
  }
  if (out.colors.size() > 64) {
    error = "colors: at most 64";
    return false;
  }
  if (!std::isfinite(out.pixelsPerUnit) || out.pixelsPerUnit <= 0) {
    error = "pixelsPerUnit: must be above 0";
    return false;
  }
  def = std::move(out);
  return true;
}

namespace {

Color mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A value that isn't finite becomes 0, and clamping comes before rounding so that the result fits
// a byte: 0.5 gives 127.5, which rounds to 128.
uint8_t toByte(float v) { return uint8_t(std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255)); }

// A hash of a lattice point and the seed, in 0..1: the same everywhere.
float lattice(int x, int y, uint32_t seed) {
  // Unsigned arithmetic wraps around by definition, so the overflow in these products is harmless
  // and repeatable.
  uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  // The 24 bits kept fit a float exactly, so the result stays below 1.
  return float(h >> 8) / float(1u << 24);
}

// The remainder of a negative number is negative in C++, hence the second step: with n of 8, -1
// becomes 7 and 8 becomes 0.
int wrapIndex(int i, int n) { return ((i % n) + n) % n; }

// Value noise on a `cells`-square lattice that tiles across the edges.
float valueNoise(float u, float v, int cells, uint32_t seed) {
  const float x = u * float(cells), y = v * float(cells);
  const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  const float fx = x - float(x0), fy = y - float(y0);
  // These weights flatten out at the lattice points, which hides the creases that plain linear
  // blending shows there. A fraction of 0.25 becomes about 0.156.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  auto at = [&](int i, int j) { return lattice(wrapIndex(i, cells), wrapIndex(j, cells), seed); };
  const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

// Bright on the borders between jittered cells (a caustics look); tiles across the edges.
float cellBorders(float u, float v, int cells, uint32_t seed) {
  const float x = u * float(cells), y = v * float(cells);
  const int cx = int(std::floor(x)), cy = int(std::floor(y));
  float f1 = 1e9f, f2 = 1e9f;
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) {
      const int gx = cx + i, gy = cy + j;
      // The hash takes wrapped indices so that the pattern repeats across the edges, while the
      // position keeps the unwrapped ones so that distances to neighbours past an edge stay right.
      const float px = float(gx) + lattice(wrapIndex(gx, cells), wrapIndex(gy, cells), seed);
      // The changed seed gives y its own offset; with the same seed each point would lie on its
      // cell's diagonal.
      const float py = float(gy) + lattice(wrapIndex(gx, cells), wrapIndex(gy, cells), seed ^ 0x5bd1e995u);
      const float d = std::hypot(px - x, py - y);
      // f1 holds the nearest distance and f2 the second nearest; a new nearest pushes the old one
      // down.
      if (d < f1) {
        f2 = f1;
        f1 = d;
      } else if (d < f2) {
        f2 = d;
      }
    }
  // On a border both distances are equal and the result is 1. It falls to 0.5 at a difference of
  // 0.2 cells and to 0 from 0.4 on.
  return 1 - std::clamp((f2 - f1) * 2.5f, 0.0f, 1.0f);
}

Color patternAt(const TextureDef& d, int x, int y) {
  // Sampling at pixel centres keeps u and v strictly between 0 and 1.
  const float u = (float(x) + 0.5f) / float(d.width), v = (float(y) + 0.5f) / float(d.height);
  const float along = d.vertical ? v : u;
  switch (d.pattern) {
    case TexturePattern::Solid: return d.color;
    case TexturePattern::Checker: {
      // The cell size comes from the width for both axes, so checks are square in pixels. With
      // more cells than pixels the division gives 0, and the minimum of 1 keeps the next line from
      // dividing by it.
      const int cell = std::max(1, d.width / d.cells);
      return ((x / cell + y / cell) & 1) ? d.color2 : d.color;
    }
    case TexturePattern::Stripes: {
      const int bands = d.colors.empty() ? d.cells : int(d.colors.size());
      // The upper bound keeps the index within colors even if the product rounds up to the band
      // count.
      const int band = std::min(int(along * float(bands)), bands - 1);
      if (!d.colors.empty()) return d.colors[size_t(band)];
      return (band & 1) ? d.color2 : d.color;
    }
    case TexturePattern::Gradient: {
      const int n = d.vertical ? d.height : d.width;
      // Dividing by n - 1 gives the first and last pixels the exact end colours: 5 pixels get 0,
      // 0.25, 0.5, 0.75 and 1. A single pixel takes color.
      const float t = n > 1 ? float(d.vertical ? y : x) / float(n - 1) : 0.0f;
      return mix(d.color, d.color2, t);
    }
    // Noise and cell borders count from color2 at 0 to color at 1, so color is the bright part.
    case TexturePattern::Noise: return mix(d.color2, d.color, valueNoise(u, v, d.cells, d.seed));
    case TexturePattern::Cells: return mix(d.color2, d.color, cellBorders(u, v, d.cells, d.seed));
    case TexturePattern::Dots: {
      const float cx = u * float(d.cells), cy = v * float(d.cells);
      const float dx = cx - std::floor(cx) - 0.5f, dy = cy - std::floor(cy) - 0.5f;
      return dx * dx + dy * dy < 0.35f * 0.35f ? d.color : d.color2;
    }
    case TexturePattern::Chevrons: {
      // Arrow heads pointing along +u, `cells` of them across.
      const float k = u * float(d.cells) + std::fabs(v - 0.5f);
      return k - std::floor(k) < 0.5f ? d.color : d.color2;
    }
  }
  return d.color;
}

}  // namespace

// The definition is used as it comes, so one built in code must keep the ranges that
// parseTextureDef enforces.
TextureData renderTexture(const TextureDef& def, std::string id) {
  TextureData t;
  t.id = std::move(id);
  t.width = def.width;
  t.height = def.height;
  t.pixelsPerUnit = def.pixelsPerUnit;
  t.filter = def.filter;
  t.wrap = def.wrap;
  t.rgba.resize(size_t(def.width) * size_t(def.height) * 4);
  for (int y = 0; y < def.height; ++y)
    for (int x = 0; x < def.width; ++x) {
      const Color c = patternAt(def, x, y);
      uint8_t* p = &t.rgba[(size_t(y) * size_t(def.width) + size_t(x)) * 4];
      p[0] = toByte(c.r);
      p[1] = toByte(c.g);
      p[2] = toByte(c.b);
      p[3] = toByte(c.a);
    }
  return t;
}

TextureLibrary::TextureLibrary(std::filesystem::path texturesDir, Log* log)
    : folder_(std::move(texturesDir), "texture", log,
              [](const Json& json, const std::string& id, TextureData& out, std::string& err) {
                TextureDef def;
                if (!parseTextureDef(json, def, err)) return false;
                out = renderTexture(def, id);
                return true;
              }) {}

void TextureLibrary::add(TextureData texture) {
  // The id is copied first because the next call moves the texture, and its id with it.
  const std::string id = texture.id;
  folder_.add(id, std::move(texture));
}

void TextureLibrary::registerAssetIds(AssetCatalog& catalog) const {
  for (const std::string& id : folder_.ids()) {
    catalog.add("texture", id);
    catalog.add("sprite", id);
  }
}

}  // namespace rh
