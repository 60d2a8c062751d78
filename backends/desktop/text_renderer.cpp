/*
 * Turns styled text into coloured quads that sample one shared glyph atlas. layout() looks a block
 * up by a key made of its contents; on a miss build() decodes the text, fetches or rasterises the
 * glyphs, breaks the lines and positions the quads. Cached layouts hold atlas coordinates, so
 * glyphs and layouts are dropped together when the atlas restarts. A full atlas leaves glyphs out
 * for the rest of the frame, and endFrame(), due once a frame, then starts it afresh.
 */
#include "backends/desktop/text_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rh {

namespace {

constexpr int kPadding = 1;
constexpr int kWhiteSize = 4;  // white texels at the atlas's corner for underlines and solid quads

bool isCjkBreak(char32_t cp) {
  // Text in these scripts has no spaces; a line may break between any two characters.
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x3000 && cp <= 0x303F);
}

// The closing bar keeps neighbouring numbers apart in the key: 1 then 23 must not read like 12
// then 3.
void appendFloat(std::string& s, float v) {
  char buf[32];
  const int n = SDL_snprintf(buf, sizeof buf, "%g|", double(v));
  s.append(buf, size_t(std::max(n, 0)));
}

}  // namespace

// Decodes the character at `i`, which must be inside the string, and moves `i` past it. Malformed
// input gives U+FFFD and still advances, so a caller's loop ends. For E2 82 AC the value grows
// from 0x2 to 0x82 to 0x20AC.
char32_t decodeUtf8(const std::string& s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  int extra = 0;
  char32_t cp = 0;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // The last byte needed lies at i + extra. A sequence cut off by the end of the string uses up
  // the rest as one U+FFFD.
  if (i + size_t(extra) >= s.size()) {
    i = s.size();
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + size_t(k)) & 0xC0) != 0x80) {
      // Stops at the byte that broke the sequence, so that byte is decoded by itself next: E2 41
      // 42 gives U+FFFD, then A and B.
      i += size_t(k);
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + size_t(k)) & 0x3F);
  }
  i += size_t(extra) + 1;
  return cp;
}

TextRenderer::TextRenderer(FontSet& fonts) : fonts_(fonts) { resetAtlas(); }

// Starts an empty atlas with only the white corner filled. References and quads obtained from
// layout() earlier are stale after this. The first shelf begins to the right of the white square,
// at x = 5.
void TextRenderer::resetAtlas() {
  std::vector<uint8_t> blank(size_t(kAtlasSize) * kAtlasSize, 0);
  for (int y = 0; y < kWhiteSize; ++y)
    for (int x = 0; x < kWhiteSize; ++x) blank[size_t(y) * kAtlasSize + size_t(x)] = 255;
  atlas_.create(kAtlasSize, kAtlasSize, 1, blank.data(), true, false);
  glyphs_.clear();
  layouts_.clear();
  shelfX_ = kWhiteSize + kPadding;
  shelfY_ = 0;
  shelfHeight_ = kWhiteSize;
  overflowed_ = false;
}

// Packs glyphs left to right on shelves as high as their tallest glyph. On a fresh atlas a 10×12
// glyph lands at (5, 0) and the next one starts at x = 16; if nothing taller follows, the second
// shelf starts at y = 13. Space is given back only by resetAtlas().
bool TextRenderer::place(int w, int h, int& x, int& y) {
  if (w + kPadding > kAtlasSize || h + kPadding > kAtlasSize) return false;
  if (shelfX_ + w + kPadding > kAtlasSize) {
    shelfY_ += shelfHeight_ + kPadding;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + kPadding > kAtlasSize) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + kPadding;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

// build() keeps pointers to the results while it asks for more glyphs, so glyphs_ has to be a
// container whose elements stay put when others are added.
const TextRenderer::Glyph& TextRenderer::glyph(FontFace face, int size, bool bold, char32_t cp) {
  const GlyphKey key{cp, uint16_t(size), uint8_t(face), uint8_t(bold)};
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  Glyph g;
  g.placed = true;
  TTF_Font* font = fonts_.font(face, size, bold);
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (font && TTF_GlyphMetrics32(font, Uint32(cp), &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = advance;
  // A space draws nothing but keeps the advance measured above.
  SDL_Surface* rendered = font && cp > 0x20 ? TTF_RenderGlyph32_Blended(font, Uint32(cp), SDL_Color{255, 255, 255, 255}) : nullptr;
  if (rendered) {
    SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (s) {
      SDL_LockSurface(s);
      // The box starts inside out, so a surface without ink leaves x1 < x0 and takes no atlas
      // space.
      int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
      const auto alpha = [&](int x, int y) {
        // Alpha is the top byte of an ARGB8888 pixel read as a 32-bit number; the pitch is in
        // bytes, so the row is found before the cast.
        return uint8_t(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x] >> 24);
      };
      for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
          if (alpha(x, y)) {
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
          }
      if (x1 >= x0) {
        const int w = x1 - x0 + 1, h = y1 - y0 + 1;
        int ax = 0, ay = 0;
        if (place(w, h, ax, ay)) {
          std::vector<uint8_t> ink(size_t(w) * size_t(h));
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ink[size_t(y) * size_t(w) + size_t(x)] = alpha(x0 + x, y0 + y);
          atlas_.update(ax, ay, w, h, 1, ink.data());
          g.x = ax;
          g.y = ay;
          g.w = w;
          g.h = h;
          // The rendered cell starts at the glyph's left bearing when that is
          // negative and its top is the font's ascent above the baseline.
          g.offsetX = std::min(0, minx) + x0;
          // With an ascent of 20 and the first ink in row 6 this is -14: the ink begins 14 pixels
          // above the baseline.
          g.offsetY = y0 - TTF_FontAscent(font);
          ++glyphsRasterised_;
        } else {
          g.placed = false;
          overflowed_ = true;
        }
      }
      SDL_UnlockSurface(s);
      SDL_FreeSurface(s);
    }
  }
  if (!g.placed) {
    unplaced_ = g;  // not cached: tried again after the atlas restarts
    return unplaced_;
  }
  return glyphs_.emplace(key, g).first->second;
}

const TextLayout& TextRenderer::layout(const TextBlock& block) {
  std::string& key = keyScratch_;
  key.clear();
  appendFloat(key, float(block.pixelSize));
  appendFloat(key, block.box.x);
  appendFloat(key, block.box.y);
  appendFloat(key, block.lineSpacing);
  key += char('0' + block.hAlign);
  key += char('0' + block.vAlign);
  key += block.wrap ? 'w' : 'n';
  for (const TextRun& r : block.runs) {
    appendFloat(key, r.color.r);
    appendFloat(key, r.color.g);
    appendFloat(key, r.color.b);
    appendFloat(key, r.color.a);
    appendFloat(key, r.sizeScale);
    key += r.bold ? 'b' : '-';
    key += r.underline ? 'u' : '-';
    // The length in front of the text stops characters in one run from passing for the fields of
    // the next.
    key += std::to_string(r.text.size());
    key += ':';
    key += r.text;
  }
  auto it = layouts_.find(key);
  // A layout that lacks glyphs is built again on each call instead of being reused.
  if (it == layouts_.end() || !it->second.complete) {
    bool complete = true;
    CachedLayout entry{build(block, complete), frame_, complete};
    ++layoutsBuilt_;
    it = layouts_.insert_or_assign(key, std::move(entry)).first;
  }
  it->second.lastUsed = frame_;
  return it->second.layout;
}

TextLayout TextRenderer::build(const TextBlock& block, bool& complete) {
  struct Item {
    char32_t cp;
    int run;
    int size;
    FontFace face;
    const Glyph* glyph;
    float advance;
  };
  std::vector<Item> items;
  for (size_t r = 0; r < block.runs.size(); ++r) {
    const TextRun& run = block.runs[r];
    // A zero, negative or non-finite scale counts as 1, which also keeps NaN out of the rounding
    // below.
    const float scale = std::isfinite(run.sizeScale) && run.sizeScale > 0 ? run.sizeScale : 1.0f;
    const int size = std::clamp(int(std::lround(float(block.pixelSize) * scale)), FontSet::kMinPixelSize, FontSet::kMaxPixelSize);
    for (size_t i = 0; i < run.text.size();) {
      char32_t cp = decodeUtf8(run.text, i);
      // Dropping the carriage return makes a CR LF pair a single line break.
      if (cp == '\r') continue;
      if (cp == '\t') cp = ' ';
      if (cp < 0x20 && cp != '\n') continue;
      const FontFace face = cp == '\n' ? FontFace::Latin : fonts_.faceFor(cp);
      const Glyph* g = cp == '\n' ? nullptr : &glyph(face, size, run.bold, cp);
      if (g && !g->placed) complete = false;
      // The advance is copied because glyphs that found no room share one slot, which the next
      // such glyph overwrites.
      items.push_back(Item{cp, int(r), size, face, g, g ? float(g->advance) : 0.0f});
    }
  }

  // Break into lines: at newlines, and at the box width after the last space
  // or between CJK characters (or anywhere when a word is wider than the box).
  struct Line {
    size_t begin, end;
    float width;
  };
  std::vector<Line> lines;
  const bool wrap = block.wrap && block.box.x > 0;
  size_t begin = 0;
  float width = 0;
  size_t lastBreak = 0;  // items before this index can end the line
  // Spaces at the end of a line do not count, so centred and right-aligned text lines up by its
  // last visible character.
  auto trimmedWidth = [&](size_t b, size_t e) {
    float w = 0;
    size_t last = e;
    while (last > b && items[last - 1].cp == ' ') --last;
    for (size_t k = b; k < last; ++k) w += items[k].advance;
    return w;
  };
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    if (it.cp == '\n') {
      lines.push_back({begin, i, trimmedWidth(begin, i)});
      begin = i + 1;
      width = 0;
      lastBreak = begin;
      continue;
    }
    // Spaces may hang over the edge and never start a new line. Requiring i > begin gives each
    // wrapped line at least one item, even if that glyph alone is wider than the box. With a box
    // of 50 and advances of 10, "aaa bbb" overflows at the second b and is cut after the space.
    if (wrap && i > begin && it.cp != ' ' && width + it.advance > block.box.x) {
      size_t cut = lastBreak > begin ? lastBreak : i;
      lines.push_back({begin, cut, trimmedWidth(begin, cut)});
      while (cut < items.size() && items[cut].cp == ' ') ++cut;
      begin = cut;
      width = 0;
      // The part of the word already passed moves to the new line, so its width is counted again
      // from there.
      for (size_t k = begin; k < i; ++k) width += items[k].advance;
      lastBreak = begin;
    }
    width += it.advance;
    if (it.cp == ' ' || isCjkBreak(it.cp)) lastBreak = i + 1;
    // Also allows a break in front of a CJK character that follows, say, a Latin letter.
    if (i + 1 < items.size() && isCjkBreak(items[i + 1].cp)) lastBreak = std::max(lastBreak, i + 1);
  }
  // Added even when nothing is left, so empty text has one line and a final newline opens another.
  lines.push_back({begin, items.size(), trimmedWidth(begin, items.size())});

  TextLayout out;
  out.lineCount = int(lines.size());
  const float spacing = std::isfinite(block.lineSpacing) && block.lineSpacing > 0 ? block.lineSpacing : 1.0f;
  std::vector<float> lineHeights, ascents;
  float total = 0;
  for (const Line& l : lines) {
    int skip = 0, ascent = 0;
    for (size_t k = l.begin; k < l.end; ++k) {
      // Measured with the regular face even for bold runs, so boldness does not change the line
      // height.
      TTF_Font* f = fonts_.font(items[k].face, items[k].size, false);
      if (!f) continue;
      skip = std::max(skip, TTF_FontLineSkip(f));
      ascent = std::max(ascent, TTF_FontAscent(f));
    }
    // A blank line has no items to measure and takes its height from the Latin font at the block's
    // size.
    if (skip == 0)
      if (TTF_Font* f = fonts_.font(FontFace::Latin, block.pixelSize, false)) {
        skip = TTF_FontLineSkip(f);
        ascent = TTF_FontAscent(f);
      }
    lineHeights.push_back(float(skip) * spacing);
    ascents.push_back(float(ascent));
    total += float(skip) * spacing;
    out.extent.x = std::max(out.extent.x, l.width);
  }
  out.extent.y = total;
  float y = 0;
  // Text taller than its box sticks out equally at both ends: a box of 100 and a total of 120 give
  // y = -10.
  if (block.vAlign == 1) y = (block.box.y - total) * 0.5f;
  if (block.vAlign == 2) y = block.box.y - total;

  const float texel = 1.0f / float(kAtlasSize);
  // Both corners of a solid quad use the middle of the white square, so filtering meets only
  // white.
  const Vec2 whiteUv{texel * kWhiteSize * 0.5f, texel * kWhiteSize * 0.5f};
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    float x = 0;
    if (block.hAlign == 1) x = (block.box.x - l.width) * 0.5f;
    if (block.hAlign == 2) x = block.box.x - l.width;
    // Only the drawn baseline is rounded to a whole pixel; y keeps its fraction, so rounding does
    // not add up over many lines.
    const float baseline = std::round(y + ascents[li]);
    x = std::round(x);
    int underlineRun = -1;
    float underlineStart = 0;
    // Does nothing when no underline is open. At size 28 the bar is 2 pixels thick and starts 3
    // below the baseline.
    auto closeUnderline = [&](float endX) {
      if (underlineRun < 0) return;
      const TextRun& run = block.runs[size_t(underlineRun)];
      const float size = float(block.pixelSize) * run.sizeScale;
      const float thickness = std::max(1.0f, std::round(size / 14.0f));
      const float top = baseline + std::max(1.0f, std::round(size / 10.0f));
      out.quads.push_back(GlyphQuad{{underlineStart, top}, {endX, top + thickness}, whiteUv, whiteUv, run.color});
      underlineRun = -1;
    };
    for (size_t k = l.begin; k < l.end; ++k) {
      const Item& it = items[k];
      const TextRun& run = block.runs[size_t(it.run)];
      // A new underlined run gets its own bar, as its colour and size may differ.
      if (run.underline && underlineRun != it.run) {
        closeUnderline(x);
        underlineRun = it.run;
        underlineStart = x;
      } else if (!run.underline) {
        closeUnderline(x);
      }
      // Only newlines have a null glyph, and the line ranges leave those out.
      const Glyph& g = *it.glyph;
      // A blank or unplaced glyph adds no quad, but x still advances, so the text after it stays
      // in position.
      if (g.w > 0 && g.placed) {
        GlyphQuad q;
        q.p0 = {x + float(g.offsetX), baseline + float(g.offsetY)};
        q.p1 = q.p0 + Vec2(float(g.w), float(g.h));
        q.uv0 = {float(g.x) * texel, float(g.y) * texel};
        q.uv1 = {float(g.x + g.w) * texel, float(g.y + g.h) * texel};
        q.color = run.color;
        out.quads.push_back(q);
      }
      x += it.advance;
    }
    closeUnderline(x);
    y += lineHeights[li];
  }
  return out;
}

// The restart waits until here because quads handed out during the frame still point into the old
// atlas.
void TextRenderer::endFrame() {
  ++frame_;
  if (overflowed_) {
    resetAtlas();
    return;
  }
  // The cache is swept once in 60 frames, so an unused layout can outlive its limit until the next
  // sweep.
  if (frame_ % 60 != 0) return;
  for (auto it = layouts_.begin(); it != layouts_.end();)
    it = frame_ - it->second.lastUsed > kEvictAfterFrames ? layouts_.erase(it) : std::next(it);
}

}  // namespace rh
