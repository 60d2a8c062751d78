/*
 * Turns values into anchor positions and pointer positions into values for the slider and the
 * scrollbar. A press or drag goes through setFromPointer, which takes the pointer's fraction along
 * the widget's rect and hands it to a setter; the value setters end in apply, which constrains,
 * compares, stores, redraws and then notifies. onCreate repairs the bound fields without raising
 * onValueChanged. Direction is handled in setSpan for drawing and in fractionAlong for input, and
 * the two have to agree.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/ui_system.h"

namespace rh {

namespace {

bool horizontal(SlideDirection d) { return d == SlideDirection::LeftToRight || d == SlideDirection::RightToLeft; }
bool reversed(SlideDirection d) { return d == SlideDirection::RightToLeft || d == SlideDirection::TopToBottom; }

// Sets the anchors of `r` along the direction's axis to [lo, hi] measured
// from the direction's start; the other axis keeps its anchors.
void setSpan(RectTransform* r, SlideDirection d, float lo, float hi) {
  if (!r) return;
  // A reversed direction mirrors the span: 0 to 0.25 becomes 0.75 to 1. The new low end waits in a
  // temporary because the old lo is still needed for hi.
  if (reversed(d)) {
    const float l = 1 - hi;
    hi = 1 - lo;
    lo = l;
  }
  Vec2 amin = r->anchorMin();
  Vec2 amax = r->anchorMax();
  if (horizontal(d)) {
    amin.x = lo;
    amax.x = hi;
  } else {
    amin.y = lo;
    amax.y = hi;
  }
  r->setAnchorMin(amin);
  r->setAnchorMax(amax);
}

// False when there is no UiSystem, no screen rect or an empty one; the callers then leave the
// value alone. The scale is only there to satisfy screenRect.
bool pointerRect(const Component& c, Rect& rect) {
  UiSystem* ui = c.engine().service<UiSystem>();
  Vec2 scale{1, 1};
  return ui && ui->screenRect(c.gameObject(), rect, scale) && !rect.empty();
}

}  // namespace

// The vertical cases treat y as growing upwards, so TopToBottom measures from max.y. For x from
// 100 to 300 and a point at 150, LeftToRight gives 0.25 and RightToLeft 0.75; an axis without
// length gives 0 instead of a division by zero.
float fractionAlong(const Rect& rect, SlideDirection direction, Vec2 point) {
  const Vec2 size = rect.size();
  float t = 0;
  switch (direction) {
    case SlideDirection::LeftToRight: t = size.x > 0 ? (point.x - rect.min.x) / size.x : 0; break;
    case SlideDirection::RightToLeft: t = size.x > 0 ? (rect.max.x - point.x) / size.x : 0; break;
    case SlideDirection::BottomToTop: t = size.y > 0 ? (point.y - rect.min.y) / size.y : 0; break;
    case SlideDirection::TopToBottom: t = size.y > 0 ? (rect.max.y - point.y) / size.y : 0; break;
  }
  return clamp01(t);
}

// ---- Slider ----

float Slider::normalizedValue() const {
  const float span = maxValue_ - minValue_;
  return span > 0 ? clamp01((value_ - minValue_) / span) : 0;
}

float Slider::constrain(float v) const {
  // The bounds are ordered first because std::clamp needs low <= high, and setMinValue or
  // setMaxValue can leave them crossed.
  v = std::clamp(v, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
  return wholeNumbers_ ? std::round(v) : v;
}

bool Slider::apply(float v, bool notify) {
  // NaN has to be caught here: it passes std::clamp and never equals value_, so it would be stored
  // and sent to handlers.
  if (std::isnan(v)) {
    uiError(*this, "Slider value refused NaN");
    return false;
  }
  v = constrain(v);
  if (v == value_) return false;
  value_ = v;
  updateVisuals();
  if (notify) onValueChanged.invoke(engine(), v);
  return true;
}

void Slider::setValue(float v) { apply(v, true); }
void Slider::setValueWithoutNotify(float v) { apply(v, false); }

void Slider::setNormalizedValue(float n) {
  if (std::isnan(n)) {
    uiError(*this, "Slider normalized value refused NaN");
    return;
  }
  setValue(minValue_ + (maxValue_ - minValue_) * clamp01(n));
}

void Slider::setMinValue(float v) {
  if (!std::isfinite(v)) {
    uiError(*this, "Slider.minValue refused a value that is not finite");
    return;
  }
  minValue_ = v;
  // A value that stays put still sits at another fraction of the new range, so the visuals are
  // redrawn when apply did not do it.
  if (!apply(value_, true)) updateVisuals();
}

void Slider::setMaxValue(float v) {
  if (!std::isfinite(v)) {
    uiError(*this, "Slider.maxValue refused a value that is not finite");
    return;
  }
  maxValue_ = v;
  if (!apply(value_, true)) updateVisuals();
}

void Slider::setWholeNumbers(bool on) {
  wholeNumbers_ = on;
  apply(value_, true);
}

void Slider::updateVisuals() {
  const float n = normalizedValue();
  setSpan(fillRect.get(), direction, 0, n);
  setSpan(handleRect.get(), direction, n, n);
}

void Slider::onCreate() {
  if (maxValue_ < minValue_) {
    uiError(*this, "Slider.maxValue " + std::to_string(maxValue_) + " is below minValue " + std::to_string(minValue_) +
                       "; using minValue for both");
    maxValue_ = minValue_;
  }
  const float v = constrain(value_);
  // Rounding alone is not reported: with whole numbers in 0 to 5, 2.6 becomes 3 silently, while 7
  // becomes 5 with an error.
  if (v != value_ && !(wholeNumbers_ && v == std::round(value_)))
    uiError(*this, "Slider.value " + std::to_string(value_) + " is outside " + std::to_string(minValue_) + " to " +
                       std::to_string(maxValue_) + "; clamped");
  value_ = v;
  updateVisuals();
}

void Slider::setFromPointer(Vec2 point) {
  Rect rect;
  if (pointerRect(*this, rect)) setNormalizedValue(fractionAlong(rect, direction, point));
}

void Slider::onPointerDown(const PointerEvent& e) {
  if (e.button == 0) setFromPointer(e.position);
}

void Slider::onDrag(const PointerEvent& e) {
  if (e.button == 0) setFromPointer(e.position);
}

void Slider::bind(Binder<Slider>& b) {
  b.field("direction", &Slider::direction)
      .field("minValue", &Slider::minValue_)
      .field("maxValue", &Slider::maxValue_)
      .field("wholeNumbers", &Slider::wholeNumbers_)
      .field("value", &Slider::value_)
      .field("fillRect", &Slider::fillRect)
      .field("handleRect", &Slider::handleRect)
      .field("onValueChanged", &Slider::onValueChanged);
}

// ---- Scrollbar ----

float Scrollbar::constrain(float v) const {
  v = clamp01(v);
  // With 5 steps the values are multiples of 0.25: 0.6 * 4 = 2.4 rounds to 2, giving 0.5. One step
  // is excluded, since it would divide by zero.
  if (numberOfSteps_ > 1) v = std::round(v * float(numberOfSteps_ - 1)) / float(numberOfSteps_ - 1);
  return v;
}

bool Scrollbar::apply(float v, bool notify) {
  if (std::isnan(v)) {
    uiError(*this, "Scrollbar value refused NaN");
    return false;
  }
  v = constrain(v);
  if (v == value_.value) return false;
  value_ = v;
  updateVisuals();
  if (notify) onValueChanged.invoke(engine(), v);
  return true;
}

void Scrollbar::setValue(float v) { apply(v, true); }
void Scrollbar::setValueWithoutNotify(float v) { apply(v, false); }

void Scrollbar::setSize(float s) {
  if (std::isnan(s)) {
    uiError(*this, "Scrollbar.size refused NaN");
    return;
  }
  size_ = clamp01(s);
  updateVisuals();
}

void Scrollbar::setNumberOfSteps(int n) {
  numberOfSteps_ = std::max(0, n);
  apply(value_, true);
}

void Scrollbar::updateVisuals() {
  const float start = value_ * (1 - size_);
  setSpan(handleRect.get(), direction, start, start + size_);
}

void Scrollbar::onCreate() {
  if (numberOfSteps_ < 0) {
    uiError(*this, "Scrollbar.numberOfSteps " + std::to_string(numberOfSteps_) + " must not be negative; using 0");
    numberOfSteps_ = 0;
  }
  value_ = constrain(value_);
  updateVisuals();
}

// The handle's centre goes to the pointer, so pressing anywhere on the bar
// sets the value there; with size 0 the value is the pointer's fraction.
void Scrollbar::setFromPointer(Vec2 point) {
  Rect rect;
  if (!pointerRect(*this, rect)) return;
  const float t = fractionAlong(rect, direction, point);
  const float travel = 1 - size_;
  // Inverse of updateVisuals: with size 0.2 and the pointer at 0.6 the value is 0.5 / 0.8 = 0.625,
  // which puts the handle at 0.5 to 0.7. Near the ends the result can leave 0..1 and constrain
  // clamps it; a handle filling the whole bar has no travel and gives 0.
  setValue(travel > 0 ? (t - size_ * 0.5f) / travel : 0);
}

void Scrollbar::onPointerDown(const PointerEvent& e) {
  if (e.button == 0) setFromPointer(e.position);
}

void Scrollbar::onDrag(const PointerEvent& e) {
  if (e.button == 0) setFromPointer(e.position);
}

void Scrollbar::bind(Binder<Scrollbar>& b) {
  b.field("direction", &Scrollbar::direction)
      .field("value", &Scrollbar::value_)
      .field("size", &Scrollbar::size_)
      .field("numberOfSteps", &Scrollbar::numberOfSteps_)
      .field("handleRect", &Scrollbar::handleRect)
      .field("onValueChanged", &Scrollbar::onValueChanged);
}

}  // namespace rh
