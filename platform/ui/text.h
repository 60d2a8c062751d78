#pragma once
// A text label. With richText on, markup tags are taken out of the shown
// text: <b> <i> <u> <s> <color=...> <size=...> and <link="id">label</link>.
// A click that lands on a link's characters raises onLinkClick with its id.
//
// Hit testing of characters is a fixed approximation the renderer does not
// have to match exactly: every character (code point) is a cell
// fontSize * 0.5 canvas units wide and fontSize high; lines break only at
// '\n'; each line is placed in the rect by the horizontal part of
// `alignment`, the block of lines by its vertical part.
#include <string>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/ui_event.h"

namespace rh {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

template <>
struct EnumTraits<TextAnchor> {
  static constexpr std::pair<const char*, TextAnchor> names[] = {
      {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
      {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
      {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
      {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
      {"LowerRight", TextAnchor::LowerRight}};
};

// A link in the shown text: characters [begin, end), counted in code points.
struct TextLink {
  std::string id;
  int begin = 0;
  int end = 0;
  friend bool operator==(const TextLink&, const TextLink&) = default;
};

struct ParsedText {
  std::string shown;            // the text without markup (UTF-8)
  std::vector<TextLink> links;  // in order of their start
};

// Unknown tags and a '<' without a closing '>' stay in the shown text; a
// link left open runs to the end of the text; a new link ends the open one.
ParsedText parseRichText(const std::string& text);

class Text final : public Graphic {
 public:
  static constexpr float kCellWidth = 0.5f;  // character cell width, in font sizes

  FontId font{"default"};
  TextAnchor alignment = TextAnchor::UpperLeft;
  UiEvent<std::string> onLinkClick;  // the link's id

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  int fontSize() const { return fontSize_; }
  // Sizes below 1 are refused with an error line.
  void setFontSize(int size);
  bool richText() const { return richText_; }
  void setRichText(bool on) { richText_ = on; }

  // What is drawn: the text without markup when richText is on.
  const std::string& shownText() const { return parsed().shown; }
  const std::vector<TextLink>& links() const { return parsed().links; }

  // The shown character (code point index) under `point` when the text is
  // laid out in `rect` with `scale` pixels per canvas unit, or -1.
  int characterAt(Vec2 point, const Rect& rect, Vec2 scale) const;
  // The link under `point`, or nullptr.
  const TextLink* linkAt(Vec2 point, const Rect& rect, Vec2 scale) const;
  // Raises onLinkClick when `point` is on a link. Returns whether it was.
  bool clickAt(Vec2 point, const Rect& rect, Vec2 scale);

  void onCreate() override;
  static void bind(Binder<Text>& b);

 private:
  const ParsedText& parsed() const;

  std::string text_;
  int fontSize_ = 14;
  bool richText_ = true;
  // The parse of text_, redone when text_ or richText_ changed (fields may be
  // written directly by the scene loader and automation).
  mutable ParsedText parsed_;
  mutable std::string parsedFrom_;
  mutable bool parsedRich_ = false;
  mutable bool parsedValid_ = false;
};

}  // namespace rh
