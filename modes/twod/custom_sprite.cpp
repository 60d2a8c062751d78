/*
 * Measures a sprite's unscaled pixel size, then sets the local scale that brings it to a wanted
 * size. The measurement is refreshed each frame and again before scaling.
 */
#include "modes/twod/custom_sprite.h"

namespace rh {

// The sprite's size without the object's scale, in pixels.
void CustomSprite::measure() {
  SpriteRenderer* sp = _sp.get();
  if (!sp) return;
  const Vec3 size = sp->worldBounds().size();
  const Vec3 scale = transform().lossyScale();
  // World bounds include the scale, so it is divided out: 4 units wide at scale 2 and 100 pixels
  // per unit gives 200. A zero scale yields 0, which scaleTo refuses.
  s_width = scale.x != 0 ? size.x / scale.x * pixel_per_unit : 0;
  s_height = scale.y != 0 ? size.y / scale.y * pixel_per_unit : 0;
}

void CustomSprite::onFrame() { measure(); }

void CustomSprite::scaleTo(float w, float h) {
  measure();
  if (s_width <= 0 || s_height <= 0) return;  // no sprite to measure yet
  transform().setLocalScale({w / s_width, h / s_height, 1});
}

void CustomSprite::PixelPerfect() {
  measure();
  width = s_width;
  height = s_height;
  customPixelVector = {s_width, s_height};
  scaleTo(width, height);
}

void CustomSprite::CustomPixel() { scaleTo(customPixelVector.x, customPixelVector.y); }

}  // namespace rh
