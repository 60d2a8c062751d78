#pragma once
// Where a UI element sits inside its parent's rectangle. Values are canvas
// units (reference pixels, see Canvas). The object's Transform still counts:
// its local position (x, y) is an extra offset in canvas units and its local
// scale (x, y) scales the element about its pivot, so position and scale
// tweens move what the pointer hits. Rotation is not part of UI layout.
#include <string>

#include "platform/core/object.h"
#include "platform/data/binding.h"
#include "platform/ui/ui_values.h"

namespace rh {

struct RectLayout {
  Vec2 anchorMin{0.5f, 0.5f};        // fraction of the parent's rect, 0..1 per axis
  Vec2 anchorMax{0.5f, 0.5f};        // fraction of the parent's rect
  Vec2 pivot{0.5f, 0.5f};            // fraction of the own rect: the point placed and scaled about
  Vec2 sizeDelta{100, 100};          // canvas units added to the anchors' span
  Vec2 anchoredPosition{0, 0};       // canvas units from the anchors' reference point to the pivot

  // The element's rect in pixels inside `parent` (pixels), where one canvas
  // unit is `parentScale` pixels; `childScale` receives the scale its
  // children see. A negative size (a mirroring scale) is turned over, so the
  // rect always has min <= max.
  Rect place(const Rect& parent, Vec2 parentScale, Vec2 offset, Vec2 localScale, Vec2& childScale) const {
    // Inline: the pointer routing places every element on each query.
    const Vec2 span = parent.size();
    const Vec2 lo = parent.min + anchorMin * span;
    const Vec2 hi = parent.min + anchorMax * span;
    const Vec2 size = ((hi - lo) + sizeDelta * parentScale) * localScale;
    const Vec2 pivotAt = lo + (hi - lo) * pivot + (anchoredPosition + offset) * parentScale;
    childScale = parentScale * localScale;
    const Vec2 a = pivotAt - pivot * size;
    const Vec2 b = a + size;
    return {glm::min(a, b), glm::max(a, b)};
  }

  // Fills the parent: what an object without a RectTransform uses.
  static RectLayout stretch();
};

class RectTransform final : public Component {
 public:
  RectLayout layout() const { return {anchorMin_, anchorMax_, pivot_, sizeDelta_, anchoredPosition_}; }
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  // Non-finite values are refused with an error line.
  void setAnchorMin(Vec2 v) { set(anchorMin_, v, "anchorMin"); }
  void setAnchorMax(Vec2 v) { set(anchorMax_, v, "anchorMax"); }
  void setPivot(Vec2 v) { set(pivot_, v, "pivot"); }
  void setSizeDelta(Vec2 v) { set(sizeDelta_, v, "sizeDelta"); }
  void setAnchoredPosition(Vec2 v) { set(anchoredPosition_, v, "anchoredPosition"); }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void bind(Binder<RectTransform>& b);

 private:
  void set(Vec2& field, Vec2 v, const char* name);
  Vec2 anchorMin_ = RectLayout{}.anchorMin;
  Vec2 anchorMax_ = RectLayout{}.anchorMax;
  Vec2 pivot_ = RectLayout{}.pivot;
  Vec2 sizeDelta_ = RectLayout{}.sizeDelta;
  Vec2 anchoredPosition_ = RectLayout{}.anchoredPosition;
};

}  // namespace rh
