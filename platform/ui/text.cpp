/*
 * Splits marked-up text into shown characters and link ranges, and finds the character or link
 * under a point. clickAt goes through linkAt and characterAt to raise onLinkClick. Parsing and hit
 * testing both count UTF-8 code points, not bytes, and line breaks count too, so link ranges and
 * hit results share one numbering.
 */
#include "platform/ui/text.h"

#include <cmath>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/ui/ui_system.h"

namespace rh {

namespace {

enum class Tag { Unknown, Style, LinkOpen, LinkClose };

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string unquote(std::string_view v) {
  // The length check keeps a lone quote mark from being taken as its own closing one.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return std::string(v);
}

Tag classify(std::string_view tag, std::string& linkId) {
  if (tag == "/link") return Tag::LinkClose;
  if (tag.starts_with("link=")) {
    linkId = unquote(tag.substr(5));
    return linkId.empty() ? Tag::Unknown : Tag::LinkOpen;
  }
  for (std::string_view plain : {"b", "i", "u", "s", "/b", "/i", "/u", "/s", "/color", "/size"})
    if (tag == plain) return Tag::Style;
  for (std::string_view valued : {"color=", "size="})
    if (tag.starts_with(valued) && tag.size() > valued.size()) return Tag::Style;
  return Tag::Unknown;
}

}  // namespace

ParsedText parseRichText(const std::string& text) {
  ParsedText out;
  out.shown.reserve(text.size());
  int cp = 0;
  int open = -1;  // index in out.links of the link being read
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      const size_t close = text.find('>', i + 1);
      if (close != std::string::npos) {
        std::string id;
        const Tag tag = classify(std::string_view(text).substr(i + 1, close - i - 1), id);
        if (tag != Tag::Unknown) {
          // Links do not nest: a new opening tag also ends the link being read. A link that opens
          // after one shown character and holds two covers 1 up to, not including, 3.
          if (tag == Tag::LinkOpen || tag == Tag::LinkClose) {
            if (open >= 0) out.links[size_t(open)].end = cp;
            open = -1;
          }
          if (tag == Tag::LinkOpen) {
            out.links.push_back({std::move(id), cp, cp});
            open = int(out.links.size()) - 1;
          }
          i = close + 1;
          continue;
        }
      }
    }
    // An unrecognised tag, or an opening bracket that is never closed, lands here and is copied as
    // plain text byte by byte; only the byte that starts a code point advances the count.
    if (!isContinuationByte(text[i])) ++cp;
    out.shown += text[i];
    ++i;
  }
  if (open >= 0) out.links[size_t(open)].end = cp;
  return out;
}

const ParsedText& Text::parsed() const {
  // The cache is checked by content, so a write to text_ or richText_ by any route is picked up on
  // the next call.
  if (!parsedValid_ || parsedRich_ != richText_ || parsedFrom_ != text_) {
    if (richText_) {
      parsed_ = parseRichText(text_);
    } else {
      parsed_.shown = text_;
      parsed_.links.clear();
    }
    parsedFrom_ = text_;
    parsedRich_ = richText_;
    parsedValid_ = true;
  }
  return parsed_;
}

void Text::setFontSize(int size) {
  if (size < 1) {
    uiError(*this, "Text.fontSize " + std::to_string(size) + " refused: it must be at least 1");
    return;
  }
  fontSize_ = size;
}

int Text::characterAt(Vec2 point, const Rect& rect, Vec2 scale) const {
  if (fontSize_ < 1) return -1;
  const float cellW = float(fontSize_) * kCellWidth * scale.x;
  const float lineH = float(fontSize_) * scale.y;
  if (!(cellW > 0 && lineH > 0)) return -1;

  struct Line {
    int start = 0;
    int count = 0;
  };
  std::vector<Line> lines(1);
  int cp = 0;
  for (char c : shownText()) {
    if (isContinuationByte(c)) continue;
    // A line break keeps an index of its own, so the next line starts one past it: for ab, break,
    // cd the lines start at 0 and 3.
    if (c == '\n') lines.push_back({cp + 1, 0});
    else ++lines.back().count;
    ++cp;
  }

  // Depends on the alignment enum listing three columns per row: 5 is the middle row, right
  // column.
  const int row = int(alignment) / 3;  // 0 upper, 1 middle, 2 lower
  const int column = int(alignment) % 3;  // 0 left, 1 centre, 2 right
  const float blockH = float(lines.size()) * lineH;
  // y grows upwards, so lines are counted down from the block's top. Two lines of height 20 at the
  // lower edge of a rect starting at y 0 have their top at 40; a point at y 15 is 25 down, in line
  // index 1.
  const float top = row == 0 ? rect.max.y : row == 1 ? rect.center().y + blockH * 0.5f : rect.min.y + blockH;
  const float down = top - point.y;
  if (down < 0) return -1;
  const size_t k = size_t(std::floor(down / lineH));
  if (k >= lines.size()) return -1;
  const Line& line = lines[k];
  const float lineW = float(line.count) * cellW;
  const float x0 = column == 0 ? rect.min.x : column == 1 ? rect.center().x - lineW * 0.5f : rect.max.x - lineW;
  const float across = point.x - x0;
  if (across < 0) return -1;
  const int j = int(std::floor(across / cellW));
  return j < line.count ? line.start + j : -1;
}

const TextLink* Text::linkAt(Vec2 point, const Rect& rect, Vec2 scale) const {
  const int c = characterAt(point, rect, scale);
  if (c < 0) return nullptr;
  for (const TextLink& l : links())
    if (c >= l.begin && c < l.end) return &l;
  return nullptr;
}

bool Text::clickAt(Vec2 point, const Rect& rect, Vec2 scale) {
  const TextLink* link = linkAt(point, rect, scale);
  if (!link) return false;
  const std::string id = link->id;  // a handler may change or destroy this text
  onLinkClick.invoke(engine(), id);
  return true;
}

void Text::onCreate() {
  // The bound field can be filled without setFontSize, so its lower limit is applied again here.
  if (fontSize_ < 1) {
    uiError(*this, "Text.fontSize " + std::to_string(fontSize_) + " must be at least 1; using 1");
    fontSize_ = 1;
  }
}

void Text::bind(Binder<Text>& b) {
  b.field("text", &Text::text_)
      .field("fontSize", &Text::fontSize_)
      .field("font", &Text::font)
      .field("alignment", &Text::alignment)
      .field("richText", &Text::richText_)
      .field("onLinkClick", &Text::onLinkClick);
}

}  // namespace rh
