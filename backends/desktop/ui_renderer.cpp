/*
 * Turns the canvas trees into quads and fans in one QuadBatch, which draw() begins and flushes.
 * Each frame it picks the running outermost canvases and sorts them, and drawTree() walks each
 * tree depth first, so the order of submission is the painting order. Rectangles come in pixels
 * with y up and are flipped by toTopLeft() just before they enter the batch. Text goes through the
 * shared TextRenderer, whose layout reference lasts only until its next layout() call, so its
 * quads are copied out at once.
 */
#include "backends/desktop/ui_renderer.h"

#include <algorithm>
#include <cmath>

#include "backends/desktop/text_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace rh {

namespace {

constexpr float kPi = 3.14159265358979f;

// Where a ray from `hub` (inside or on the unit square) along `dir` leaves it.
Vec2 rayToSquare(Vec2 hub, Vec2 dir) {
  // The smallest distance to a side wins: from (0.5, 0.5) along (1, 0) it is 0.5, giving (1, 0.5).
  // Components within 1e-6 of zero are skipped, because the cosine of 90 degrees comes out as a
  // tiny negative float; with a hub at x = 0 it would give distance 0 and collapse the point onto
  // the hub.
  float t = 1e9f;
  if (dir.x > 1e-6f) t = std::min(t, (1 - hub.x) / dir.x);
  if (dir.x < -1e-6f) t = std::min(t, -hub.x / dir.x);
  if (dir.y > 1e-6f) t = std::min(t, (1 - hub.y) / dir.y);
  if (dir.y < -1e-6f) t = std::min(t, -hub.y / dir.y);
  return hub + dir * t;
}

// Pixels with the origin at the top left, as the quad batch draws.
Vec2 toTopLeft(Vec2 p, glm::ivec2 size) { return {p.x, float(size.y) - p.y}; }

struct Placement {
  int h, v;
};

// The anchors count along rows of three from the top left, so 5 gives h = 2 (right) and v = 1
// (middle), the codes TextBlock uses.
Placement placementOf(TextAnchor a) {
  const int i = int(a);
  return {i % 3, i / 3};
}

// The shown text cut into runs at the links' edges (code point indexes).
std::vector<TextRun> runsOf(const Text& text) {
  const std::string& shown = text.shownText();
  const std::vector<TextLink>& links = text.links();
  std::vector<TextRun> runs;
  if (links.empty() || !text.richText()) {
    runs.push_back(TextRun{shown, text.color});
    return runs;
  }
  // Links count code points while substr() counts bytes: "é!" gives offsets 0, 2, 3 and a count of
  // 2.
  std::vector<size_t> offsets;  // byte offset of each code point, and the end
  for (size_t i = 0; i < shown.size();) {
    offsets.push_back(i);
    decodeUtf8(shown, i);
  }
  offsets.push_back(shown.size());
  const int count = int(offsets.size()) - 1;
  auto bytes = [&](int cp) { return offsets[size_t(std::clamp(cp, 0, count))]; };
  int at = 0;
  for (const TextLink& l : links) {
    // Clamping to `at` keeps text from being emitted twice when links overlap: after a link ending
    // at 5, one from 3 to 8 becomes 5 to 8. A link that ends before it begins becomes empty.
    const int b = std::clamp(l.begin, at, count), e = std::clamp(l.end, b, count);
    if (b > at) runs.push_back(TextRun{shown.substr(bytes(at), bytes(b) - bytes(at)), text.color});
    if (e > b) runs.push_back(TextRun{shown.substr(bytes(b), bytes(e) - bytes(b)), text.color, false, true});
    at = e;
  }
  if (at < count) runs.push_back(TextRun{shown.substr(bytes(at)), text.color});
  return runs;
}

}  // namespace

std::vector<Vec2> filledShape(int method, int origin, bool clockwise, float amount) {
  // Written as a negation so that NaN also yields no shape.
  if (!(amount > 0)) return {};
  amount = std::min(amount, 1.0f);
  // Keeps the corner, edge and angle tables below from being read out of range.
  origin = std::clamp(origin, 0, 3);
  const auto box = [](float x0, float y0, float x1, float y1) {
    return std::vector<Vec2>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  };
  switch (FillMethod(method)) {
    case FillMethod::Horizontal:
      // Odd origins fill from the far side: amount 0.25 with origin 1 covers x from 0.75 to 1.
      return origin % 2 == 0 ? box(0, 0, amount, 1) : box(1 - amount, 0, 1, 1);
    case FillMethod::Vertical:
      return origin % 2 == 0 ? box(0, 0, 1, amount) : box(0, 1 - amount, 1, 1);
    default:
      break;
  }
  // Radial fills: a hub, a start angle (degrees, y up) and a sweep; clockwise
  // turns towards smaller angles.
  Vec2 hub{0.5f, 0.5f};
  float start = 0, sweep = 360;
  if (FillMethod(method) == FillMethod::Radial90) {
    // Clockwise from `start`, the quarter turn stays inside the square: at the bottom left corner
    // it runs from 90 degrees (up) to 0 (right).
    const Vec2 corners[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    hub = corners[origin];
    sweep = 90;
    start = 90.0f - 90.0f * float(origin);
  } else if (FillMethod(method) == FillMethod::Radial180) {
    const Vec2 edges[] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    hub = edges[origin];
    sweep = 180;
    start = 180.0f - 90.0f * float(origin);
  } else {
    const float starts[] = {-90, 0, 90, 180};
    start = starts[origin];
  }
  // The same sector is covered in the other direction: the bottom left quarter now starts at 0 and
  // grows to 90.
  if (!clockwise) start -= sweep;  // counter-clockwise fills grow from the other end
  const float dirSign = clockwise ? -1.0f : 1.0f;
  const float shown = sweep * amount;
  const float from = start;
  // Angles where the outline turns a corner must be points of the fan.
  std::vector<float> at;
  constexpr int kSteps = 64;
  for (int i = 0; i <= kSteps; ++i) at.push_back(shown * float(i) / kSteps);
  for (Vec2 c : {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)}) {
    const Vec2 d = c - hub;
    // A radial 90 hub is itself a corner and has no direction from the hub.
    if (glm::length(d) < 1e-6f) continue;
    float a = std::atan2(d.y, d.x) * 180.0f / kPi;
    float along = (a - from) * dirSign;
    // Brings the turn into 0 up to 360. For a clockwise quarter from 90 degrees, the corner at 45
    // lies 45 along; at amount 0.4 only 36 degrees show, so it is left out.
    along = std::fmod(std::fmod(along, 360.0f) + 360.0f, 360.0f);
    if (along > 0 && along < shown) at.push_back(along);
  }
  // The corners were appended after the even steps, and the fan needs its outline points in order
  // of angle.
  std::sort(at.begin(), at.end());
  std::vector<Vec2> points{hub};
  for (float along : at) {
    const float a = (from + dirSign * along) * kPi / 180.0f;
    points.push_back(rayToSquare(hub, {std::cos(a), std::sin(a)}));
  }
  return points;
}

void UiRenderer::draw(Engine& engine, glm::ivec2 size) {
  quads_.begin(size);
  UiSystem* ui = engine.service<UiSystem>();
  if (!ui) return;
  const World& world = engine.world();
  // The address is compared as well as the stamp, since two worlds could carry equal stamps.
  if (gatheredWorld_ != &world || gatheredStamp_ != world.orderStamp()) {
    gatheredWorld_ = &world;
    gatheredStamp_ = world.orderStamp();
    allCanvases_.clear();
    world.forEachObject([&](GameObject& o) {
      for (Canvas* c : o.getComponents<Canvas>()) allCanvases_.push_back(c);
    });
  }
  canvases_.clear();
  for (Canvas* c : allCanvases_) {
    // Running and active states are tested every frame, as the gathered list holds canvases
    // whatever their state.
    if (!c->isRunning() || !c->gameObject().activeInHierarchy() || c->gameObject().isBeingDestroyed()) continue;
    // A canvas below another running canvas is reached by the outer one's drawTree(); listing it
    // too would draw it twice. Its own sorting order therefore has no effect here.
    bool nested = false;
    for (GameObject* p = c->gameObject().parent(); p && !nested; p = p->parent())
      if (Canvas* outer = p->getComponent<Canvas>(); outer && outer->isRunning()) nested = true;
    if (!nested) canvases_.push_back(c);
  }
  // Bottom first: camera canvases (farthest first) below overlays, then by
  // sorting order; ties keep hierarchy order (findAll's).
  std::stable_sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
    const bool ca = a->renderMode == RenderMode::Camera, cb = b->renderMode == RenderMode::Camera;
    if (ca != cb) return ca;
    // Sorting order outranks plane distance, which decides only between camera canvases of equal
    // order.
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    if (ca && a->planeDistance != b->planeDistance) return a->planeDistance > b->planeDistance;
    return false;
  });
  for (Canvas* c : canvases_) drawTree(engine, *ui, c->gameObject(), size);
  drawOpenDropdown(engine, *ui, size);
  quads_.flush();
}

namespace {

// An interactable widget on `object` that a pointer holds down.
bool heldWidget(const UiSystem& ui, const GameObject& object) {
  if (!ui.isHeld(object)) return false;
  for (const auto& c : object.components())
    if (const auto* s = dynamic_cast<const Selectable*>(c.get()); s && s->isRunning() && s->interactable()) return true;
  return false;
}

}  // namespace

void UiRenderer::drawTree(Engine& engine, UiSystem& ui, GameObject& object, glm::ivec2 size) {
  // Returning here leaves out the whole subtree, not just this object.
  if (!object.activeInHierarchy() || object.isBeingDestroyed()) return;
  // Judged per object, so the tint reaches only images beside the held widget's own component;
  // images on child objects are judged by their own objects.
  const bool pressed = heldWidget(ui, object);
  for (const auto& c : object.components()) {
    const auto* g = dynamic_cast<const Graphic*>(c.get());
    if (!g || !g->isRunning()) continue;
    Rect rect;
    Vec2 scale{1, 1};
    // An object without a usable rectangle draws nothing itself, but its children are still
    // visited below.
    if (!ui.screenRect(object, rect, scale) || rect.empty()) continue;
    if (const auto* image = dynamic_cast<const Image*>(g)) drawImage(engine, *image, rect, size, pressed);
    else if (const auto* text = dynamic_cast<const Text*>(g)) drawText(*text, rect, scale, size);
    // Counts graphics handed on, even an empty text that adds no quads, and is not set back
    // between frames.
    ++drawn_;
  }
  for (GameObject* child : object.children()) drawTree(engine, ui, *child, size);
}

void UiRenderer::drawImage(Engine& engine, const Image& image, const Rect& rect, glm::ivec2 size, bool pressed) {
  const GpuTexture* tex = textures_.get(engine, image.sprite.id);
  Color color = image.color;
  if (pressed) color = Color{color.r * kPressedTint, color.g * kPressedTint, color.b * kPressedTint, color.a};
  Rect r = rect;
  if (image.preserveAspect && tex && tex->pixelSize.x > 0 && tex->pixelSize.y > 0) {
    // Fit the sprite's shape inside the rect, centred.
    const Vec2 s = r.size();
    const float aspect = tex->pixelSize.x / tex->pixelSize.y;
    // A square sprite in a 200 by 100 rect has aspect 1 against 2, so the height limits it to 100
    // by 100. The caller has already turned away empty rects, which keeps the divisions valid.
    Vec2 fit = s.x / s.y > aspect ? Vec2(s.y * aspect, s.y) : Vec2(s.x, s.x / aspect);
    const Vec2 c = r.center();
    r = {c - fit * 0.5f, c + fit * 0.5f};
  }
  // Without a texture the id is 0, the same id the drop-down rows pass for a plain coloured
  // rectangle.
  const GLuint id = tex ? tex->texture.id() : 0;
  if (image.type == ImageType::Filled) {
    const std::vector<Vec2> shape =
        filledShape(int(image.fillMethod), image.fillOrigin, image.fillClockwise, image.fillAmount());
    if (shape.empty()) return;
    std::vector<Vec2> points, uvs;
    for (Vec2 f : shape) {
      points.push_back(toTopLeft(r.min + f * r.size(), size));
      // Texture coordinates follow the position in the rect, so a partial fill uncovers the sprite
      // instead of squeezing it. The flip makes v = 0 the top.
      uvs.push_back({f.x, 1 - f.y});
    }
    quads_.fan(id, QuadBatch::Sampling::Color, points, uvs, color);
    return;
  }
  Vec2 uvMax{1, 1};
  // A 100 pixel wide rect with a 32 pixel sprite gets u up to 3.125, a little over three repeats.
  if (image.type == ImageType::Tiled && tex && tex->pixelSize.x > 0 && tex->pixelSize.y > 0)
    uvMax = r.size() / tex->pixelSize;  // the sprite repeats at its own pixel size
  // The top edge is max.y here: in a 720 pixel high buffer, a rect from y = 600 to 700 is drawn
  // from 20 to 120.
  quads_.rect(id, QuadBatch::Sampling::Color, toTopLeft({r.min.x, r.max.y}, size), toTopLeft({r.max.x, r.min.y}, size),
              {0, 0}, uvMax, color);
}

void UiRenderer::drawText(const Text& text, const Rect& rect, Vec2 scale, glm::ivec2 size) {
  if (text.shownText().empty()) return;
  TextBlock block;
  block.runs = runsOf(text);
  // The rect is already in screen pixels but the font size is not, so it is scaled here: 20 at
  // scale 1.5 gives 30. At least 1 is kept for tiny scales.
  block.pixelSize = std::max(1, int(std::lround(float(text.fontSize()) * scale.y)));
  block.box = rect.size();
  const Placement p = placementOf(text.alignment);
  block.hAlign = p.h;
  block.vAlign = p.v;
  const TextLayout& layout = text_.layout(block);
  const Vec2 origin = toTopLeft({rect.min.x, rect.max.y}, size);
  const GLuint atlas = text_.atlas().id();
  for (const GlyphQuad& q : layout.quads)
    quads_.rect(atlas, QuadBatch::Sampling::Alpha, origin + q.p0, origin + q.p1, q.uv0, q.uv1, q.color);
}

void UiRenderer::drawOpenDropdown(Engine& engine, UiSystem& ui, glm::ivec2 size) {
  Dropdown* d = ui.openDropdown();
  if (!d || !d->isRunning()) return;
  Rect widget;
  Vec2 scale{1, 1};
  if (!ui.screenRect(d->gameObject(), widget, scale) || widget.empty()) return;
  const float h = widget.size().y;
  const auto& options = d->options();
  for (size_t i = 0; i < options.size(); ++i) {
    // Rows hang below the widget, each as tall as it: a widget from y = 100 to 130 puts row 0 at
    // 70 to 100 and row 1 at 40 to 70.
    const Rect row{{widget.min.x, widget.min.y - h * float(i + 1)}, {widget.max.x, widget.max.y - h * float(i + 1)}};
    const bool chosen = int(i) == d->value();
    const Color back = chosen ? Color{0.80f, 0.87f, 1.0f, 1} : Color{0.96f, 0.96f, 0.96f, 1};
    // The background must enter the batch before the row's glyphs, or it would cover them.
    quads_.rect(0, QuadBatch::Sampling::Color, toTopLeft({row.min.x, row.max.y}, size),
                toTopLeft({row.max.x, row.min.y}, size), {0, 0}, {1, 1}, back);
    TextBlock block;
    block.runs.push_back(TextRun{options[i].text, Color{0.1f, 0.1f, 0.1f, 1}});
    const Text* caption = d->captionText.get();
    // Rows take the caption's font size, or 14 when the drop-down has no caption text.
    block.pixelSize = std::max(1, int(std::lround(float(caption ? caption->fontSize() : 14) * scale.y)));
    const float pad = 8.0f * scale.x;
    // The padding comes off both sides: at scale 1.5 it is 12 pixels, so the text box is 24
    // narrower than the row.
    block.box = row.size() - Vec2(2 * pad, 0);
    block.vAlign = 1;
    block.wrap = false;
    const TextLayout& layout = text_.layout(block);
    const Vec2 origin = toTopLeft({row.min.x + pad, row.max.y}, size);
    for (const GlyphQuad& q : layout.quads)
      quads_.rect(text_.atlas().id(), QuadBatch::Sampling::Alpha, origin + q.p0, origin + q.p1, q.uv0, q.uv1, q.color);
  }
}

}  // namespace rh
