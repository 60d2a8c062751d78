#pragma once
// The root of a UI tree. Its rectangle is the whole screen; one canvas unit
// is scaleFactor() pixels, which follows the screen size so a layout made
// for the reference resolution fits any screen.
#include "platform/core/object.h"
#include "platform/data/binding.h"
#include "platform/ui/ui_values.h"

namespace rh {

enum class RenderMode { ScreenOverlay, Camera };

template <>
struct EnumTraits<RenderMode> {
  static constexpr std::pair<const char*, RenderMode> names[] = {{"ScreenOverlay", RenderMode::ScreenOverlay},
                                                                  {"Camera", RenderMode::Camera}};
};

class Canvas final : public Component {
 public:
  // ScreenOverlay draws over everything; Camera draws through worldCamera at
  // planeDistance, among the scene's objects. For the pointer both fill the
  // screen; overlay canvases are above camera canvases.
  RenderMode renderMode = RenderMode::ScreenOverlay;
  Ref<GameObject> worldCamera;            // the camera's object (Camera mode)
  float planeDistance = 100;              // world units in front of worldCamera (Camera mode)
  int sortingOrder = 0;                   // higher draws above and takes the pointer first
  Vec2 referenceResolution{1280, 720};    // pixels the layout was made for
  UnitFloat matchWidthOrHeight{0.5f};     // 0 scales with the width, 1 with the height, between: blended

  // Pixels per canvas unit on a screen of `screen` pixels. A reference
  // resolution that is not positive counts as 1280x720.
  float scaleFactor(Vec2 screen) const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void bind(Binder<Canvas>& b);
};

}  // namespace rh
