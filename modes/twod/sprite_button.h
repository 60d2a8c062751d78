#pragma once
// A pressable picture on a sprite renderer or a UI image: tinted (and with
// SpriteHovers, swapped) while pressed, raising onClick on a click.
#include "platform/behaviour.h"
#include "platform/render/renderers.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_event.h"

namespace rh {

class SpriteButton final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "SpriteButton";
  static constexpr int kSpriteRendererMode = 0;
  static constexpr int kImageMode = 1;

  Color onPress;    // tint while pressed
  Color onRelease;  // tint once let go
  bool SpriteHovers = false;
  SpriteId onPressSprite;
  UiEvent<> onClick;
  Ref<SpriteRenderer> _spriteRenderer;
  Ref<Image> _image;
  SpriteId _normalSprite;
  int _mode = -1;  // 0 sprite renderer, 1 UI image, else neither found

  void onStart() override;
  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onPointerClick(const PointerEvent& e) override;
  void TestClick();

  static void bind(auto& b) {
    using T = SpriteButton;
    b.field("onPress", &T::onPress)
        .field("onRelease", &T::onRelease)
        .field("SpriteHovers", &T::SpriteHovers)
        .field("onPressSprite", &T::onPressSprite)
        .field("onClick", &T::onClick)
        .field("_spriteRenderer", &T::_spriteRenderer)
        .field("_image", &T::_image)
        .field("_normalSprite", &T::_normalSprite)
        .field("_mode", &T::_mode);
    b.op("TestClick", &T::TestClick);
  }

 private:
  void look(const Color& tint, const SpriteId* sprite);
};

}  // namespace rh
