#pragma once
// Text for the UI: glyphs are rasterised once per (face, size, weight, code
// point) into one alpha atlas, and the laid-out quads of each distinct text
// block are kept, so unchanged texts cost no rasterising or layout per frame.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/desktop/font_set.h"
#include "backends/desktop/gl_util.h"
#include "platform/core/math.h"

namespace rh {

// A piece of text with one look (rich-text spans are several runs).
struct TextRun {
  std::string text;      // UTF-8
  Color color;
  bool bold = false;
  bool underline = false;  // links are drawn underlined
  float sizeScale = 1;     // relative to the block's pixel size
};

struct TextBlock {
  std::vector<TextRun> runs;
  int pixelSize = 16;     // font size in screen pixels
  Vec2 box{0, 0};         // layout box, pixels (width used for wrapping and alignment)
  int hAlign = 0;         // 0 left, 1 centre, 2 right
  int vAlign = 0;         // 0 top, 1 middle, 2 bottom
  bool wrap = true;       // break lines at the box width
  float lineSpacing = 1;  // multiple of the font's line height
};

// One textured quad, pixels from the box's top-left corner, y down.
struct GlyphQuad {
  Vec2 p0{0, 0}, p1{0, 0};
  Vec2 uv0{0, 0}, uv1{0, 0};
  Color color;
};

struct TextLayout {
  std::vector<GlyphQuad> quads;  // glyphs and underlines (underlines sample the atlas's white texel)
  Vec2 extent{0, 0};             // width of the widest line, height of all lines, pixels
  int lineCount = 0;
};

class TextRenderer {
 public:
  static constexpr int kAtlasSize = 2048;
  static constexpr uint64_t kEvictAfterFrames = 300;  // layouts unused this long are dropped

  explicit TextRenderer(FontSet& fonts);

  // The cached layout of `block`; built (and new glyphs rasterised) only the
  // first time this exact block is seen. Valid until the next call.
  const TextLayout& layout(const TextBlock& block);
  const gl::Texture& atlas() const { return atlas_; }

  // Drops long-unused layouts; restarts the atlas when it overflowed this frame.
  void endFrame();

  // Counters for tests and benchmarks.
  uint64_t glyphsRasterised() const { return glyphsRasterised_; }
  uint64_t layoutsBuilt() const { return layoutsBuilt_; }
  size_t cachedLayouts() const { return layouts_.size(); }

 private:
  struct Glyph {
    int x = 0, y = 0, w = 0, h = 0;  // atlas rectangle (w = 0: nothing to draw)
    int offsetX = 0, offsetY = 0;    // ink's top-left from the pen on the baseline, y down
    int advance = 0;
    bool placed = false;             // false: atlas full, not drawn this frame
  };
  struct GlyphKey {
    char32_t cp;
    uint16_t size;
    uint8_t face, bold;
    bool operator==(const GlyphKey&) const = default;
  };
  struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const {
      return std::hash<uint64_t>()((uint64_t(k.cp) << 24) ^ (uint64_t(k.size) << 8) ^ (uint64_t(k.face) << 1) ^ k.bold);
    }
  };
  struct CachedLayout {
    TextLayout layout;
    uint64_t lastUsed = 0;
    bool complete = true;  // every glyph was in the atlas
  };

  const Glyph& glyph(FontFace face, int size, bool bold, char32_t cp);
  bool place(int w, int h, int& x, int& y);
  void resetAtlas();
  TextLayout build(const TextBlock& block, bool& complete);

  FontSet& fonts_;
  gl::Texture atlas_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  bool overflowed_ = false;
  Glyph unplaced_;
  std::unordered_map<GlyphKey, Glyph, GlyphKeyHash> glyphs_;
  std::unordered_map<std::string, CachedLayout> layouts_;
  uint64_t frame_ = 0;
  uint64_t glyphsRasterised_ = 0;
  uint64_t layoutsBuilt_ = 0;
  std::string keyScratch_;
};

// Decodes one code point from UTF-8 at `i` (advanced); malformed bytes read as U+FFFD.
char32_t decodeUtf8(const std::string& s, size_t& i);

}  // namespace rh
