#pragma once
// Scales a sprite to a size in pixels: PixelPerfect keeps its own size,
// CustomPixel fits it to customPixelVector.
#include "platform/behaviour.h"
#include "platform/render/renderers.h"

namespace rh {

class CustomSprite final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "CustomSprite";
  float width = 0, height = 0;  // px
  Vec2 customPixelVector{0, 0};  // px
  float pixel_per_unit = 100;
  Ref<SpriteRenderer> _sp;
  float s_width = 0, s_height = 0;  // the sprite's own size, px

  void onCreate() override {
    if (!_sp) _sp = Ref<SpriteRenderer>(gameObject().getComponent<SpriteRenderer>());
  }
  void onFrame() override;
  void PixelPerfect();
  void CustomPixel();

  static void bind(auto& b) {
    using T = CustomSprite;
    b.field("width", &T::width)
        .field("height", &T::height)
        .field("customPixelVector", &T::customPixelVector)
        .field("pixel_per_unit", &T::pixel_per_unit, checkPositive)
        .field("_sp", &T::_sp)
        .field("s_width", &T::s_width)
        .field("s_height", &T::s_height);
    b.op("PixelPerfect", &T::PixelPerfect).op("CustomPixel", &T::CustomPixel);
  }

 private:
  void measure();
  void scaleTo(float w, float h);
};

}  // namespace rh
