#pragma once
// Draws the UI canvases over the scene: canvases in drawing order (camera
// canvases, then overlays; by sorting order; then hierarchy order), inside
// each the running images and texts of active objects, parents before
// children, and last the rows of an open drop-down list. Rectangles come
// from the UiSystem, so what is drawn is where the pointer hits. A widget
// the pointer holds down shows its images darker (kPressedTint).
#include <vector>

#include "backends/desktop/gpu_textures.h"
#include "backends/desktop/quad_batch.h"
#include "backends/desktop/text_renderer.h"
#include "platform/core/engine.h"

namespace rh {

class Canvas;
class Image;
class Text;
class UiSystem;
struct Rect;

class UiRenderer {
 public:
  UiRenderer(QuadBatch& quads, TextRenderer& text, GpuTextures& textures)
      : quads_(quads), text_(text), textures_(textures) {}
  // What a held widget's images are multiplied by (colour, not alpha).
  static constexpr float kPressedTint = 0.72f;

  // Draws into a `size` pixel back buffer.
  void draw(Engine& engine, glm::ivec2 size);
  // Draws `text` laid out in `rect` (UI pixels, origin bottom left).
  void drawText(const Text& text, const Rect& rect, Vec2 scale, glm::ivec2 size);
  uint64_t drawnElements() const { return drawn_; }

 private:
  void drawTree(Engine& engine, UiSystem& ui, GameObject& object, glm::ivec2 size);
  void drawImage(Engine& engine, const Image& image, const Rect& rect, glm::ivec2 size, bool pressed);
  void drawOpenDropdown(Engine& engine, UiSystem& ui, glm::ivec2 size);

  QuadBatch& quads_;
  TextRenderer& text_;
  GpuTextures& textures_;
  std::vector<Canvas*> canvases_;
  // Every canvas of the world in scene order, walked for again only when the
  // world's objects or their order change.
  const World* gatheredWorld_ = nullptr;
  uint64_t gatheredStamp_ = 0;
  std::vector<Canvas*> allCanvases_;
  uint64_t drawn_ = 0;
};

// The visible part of a Filled image as a fan: fractions of the image's rect
// (0..1 on each axis, y up), the first point the hub. `method` is a
// FillMethod, `origin` the Image's fillOrigin (horizontal: 0 left, 1 right;
// vertical: 0 bottom, 1 top; radial 90: the corner 0 bottom left, 1 top
// left, 2 top right, 3 bottom right; radial 180 and 360: the edge 0 bottom,
// 1 left / right, 2 top, 3 right / left). Empty when nothing shows.
std::vector<Vec2> filledShape(int method, int origin, bool clockwise, float amount);

}  // namespace rh
