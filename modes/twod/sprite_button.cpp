/*
 * Gives one press behaviour to two kinds of picture. onStart finds which component is present and
 * remembers its sprite, and the pointer handlers then pass a tint and an optional sprite to
 * look(), which applies them to that component.
 */
#include "modes/twod/sprite_button.h"

namespace rh {

void SpriteButton::onStart() {
  // With both components present the sprite renderer wins and the image is ignored.
  if (SpriteRenderer* r = gameObject().getComponent<SpriteRenderer>()) {
    _spriteRenderer = Ref<SpriteRenderer>(r);
    _mode = kSpriteRendererMode;
    _normalSprite = r->sprite;
  } else if (Image* img = gameObject().getComponent<Image>()) {
    _image = Ref<Image>(img);
    _mode = kImageMode;
    _normalSprite = img->sprite;
  }
}

// A null sprite means tint only. Before onStart has run, or when neither component exists, _mode
// is -1 and the call ends in the warning.
void SpriteButton::look(const Color& tint, const SpriteId* sprite) {
  if (_mode == kSpriteRendererMode) {
    if (SpriteRenderer* r = _spriteRenderer.get()) {
      r->color = tint;
      if (sprite) {
        r->sprite = *sprite;
        engine().log().debug("Coming here");
      }
    }
  } else if (_mode == kImageMode) {
    if (Image* img = _image.get()) {
      img->color = tint;
      if (sprite) img->sprite = *sprite;
    }
  } else {
    engine().log().warning("No Sprite Renderer or UI Image Component Found");
  }
}

void SpriteButton::onPointerDown(const PointerEvent&) { look(onPress, SpriteHovers ? &onPressSprite : nullptr); }

void SpriteButton::onPointerUp(const PointerEvent&) { look(onRelease, SpriteHovers ? &_normalSprite : nullptr); }

void SpriteButton::onPointerClick(const PointerEvent&) { onClick.invoke(engine()); }

void SpriteButton::TestClick() { engine().log().debug(gameObject().name() + " is Showing Click Debug"); }

}  // namespace rh
