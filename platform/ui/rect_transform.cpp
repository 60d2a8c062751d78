/*
 * Guards the layout values of a UI element and reports its enabling, disabling and destruction
 * through notifyUiChanged.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/engine.h"
#include "platform/ui/ui_system.h"

namespace rh {

RectLayout RectLayout::stretch() {
  RectLayout l;
  l.anchorMin = {0, 0};
  l.anchorMax = {1, 1};
  // The default sizeDelta of 100 has to be cleared: at scale 1 it would make a child of a 200 wide
  // parent 300 wide.
  l.sizeDelta = {0, 0};
  return l;
}

void RectTransform::set(Vec2& field, Vec2 v, const char* name) {
  // A refused vector leaves the field as it was; name only serves the log line.
  if (!isFinite(v)) {
    engine().log().error(path() + ": RectTransform." + name + " refused a value that is not finite");
    return;
  }
  field = v;
}

void RectTransform::onEnable() { notifyUiChanged(*this); }
void RectTransform::onDisable() { notifyUiChanged(*this); }
void RectTransform::onDestroy() { notifyUiChanged(*this); }

void RectTransform::bind(Binder<RectTransform>& b) {
  b.field("anchorMin", &RectTransform::anchorMin_)
      .field("anchorMax", &RectTransform::anchorMax_)
      .field("pivot", &RectTransform::pivot_)
      .field("sizeDelta", &RectTransform::sizeDelta_)
      .field("anchoredPosition", &RectTransform::anchoredPosition_);
}

}  // namespace rh
