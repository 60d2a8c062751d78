#pragma once
// Value widgets moved along one axis: the slider (a value between minValue
// and maxValue) and the scrollbar (a value 0..1 with a handle of `size`).
// Pressing sets the value from where the pointer is along the widget's rect;
// dragging keeps following the pointer. Setters clamp and raise
// onValueChanged when the value changes, as the player would; the
// WithoutNotify variants do not. A value that is not a number is refused
// with an error line.
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace rh {

enum class SlideDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

template <>
struct EnumTraits<SlideDirection> {
  static constexpr std::pair<const char*, SlideDirection> names[] = {{"LeftToRight", SlideDirection::LeftToRight},
                                                                      {"RightToLeft", SlideDirection::RightToLeft},
                                                                      {"BottomToTop", SlideDirection::BottomToTop},
                                                                      {"TopToBottom", SlideDirection::TopToBottom}};
};

// Where `point` lies along `rect` in `direction`, 0 at the start, 1 at the end, clamped.
float fractionAlong(const Rect& rect, SlideDirection direction, Vec2 point);

class Slider final : public Selectable, public PointerDragHandler {
 public:
  SlideDirection direction = SlideDirection::LeftToRight;
  Ref<RectTransform> fillRect;    // stretched from the start to the value
  Ref<RectTransform> handleRect;  // anchored at the value
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  // (value - min) / (max - min); 0 when the range is empty.
  float normalizedValue() const;

  void setValue(float v);
  void setValueWithoutNotify(float v);
  void setNormalizedValue(float n);
  // The value is clamped into the new range (with a notification if it moved).
  void setMinValue(float v);
  void setMaxValue(float v);
  void setWholeNumbers(bool on);

  void onCreate() override;
  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;

  static void bind(Binder<Slider>& b);

 private:
  float constrain(float v) const;
  bool apply(float v, bool notify);
  void setFromPointer(Vec2 point);
  void updateVisuals();

  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
};

class Scrollbar final : public Selectable, public PointerDragHandler {
 public:
  SlideDirection direction = SlideDirection::LeftToRight;
  Ref<RectTransform> handleRect;  // spans [value * (1 - size), that + size] along the axis
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  float size() const { return size_; }
  int numberOfSteps() const { return numberOfSteps_; }
  void setValue(float v);
  void setValueWithoutNotify(float v);
  void setSize(float s);
  // 0 or 1: continuous; n > 1: the value snaps to n evenly spaced steps.
  void setNumberOfSteps(int n);

  void onCreate() override;
  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;

  static void bind(Binder<Scrollbar>& b);

 private:
  float constrain(float v) const;
  bool apply(float v, bool notify);
  void setFromPointer(Vec2 point);
  void updateVisuals();

  UnitFloat value_{0};
  UnitFloat size_{0.2f};
  int numberOfSteps_ = 0;
};

}  // namespace rh
