#pragma once
// Drawn UI elements. A Graphic with raycastTarget on takes the pointer over
// its rect; with it off the pointer passes through to what lies below.
#include "platform/core/object.h"
#include "platform/data/binding.h"
#include "platform/ui/ui_values.h"

namespace rh {

class Graphic : public Component {
 public:
  Color color;  // tint, 0..1 per channel

  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool on);

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void bind(Binder<Graphic>& b);

 protected:
  // Only the concrete kinds (Image, Text) are made.
  Graphic() = default;
  Graphic(const Graphic&) = default;

 private:
  bool raycastTarget_ = true;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

template <>
struct EnumTraits<ImageType> {
  static constexpr std::pair<const char*, ImageType> names[] = {
      {"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Tiled", ImageType::Tiled}, {"Filled", ImageType::Filled}};
};
template <>
struct EnumTraits<FillMethod> {
  static constexpr std::pair<const char*, FillMethod> names[] = {{"Horizontal", FillMethod::Horizontal},
                                                                  {"Vertical", FillMethod::Vertical},
                                                                  {"Radial90", FillMethod::Radial90},
                                                                  {"Radial180", FillMethod::Radial180},
                                                                  {"Radial360", FillMethod::Radial360}};
};

class Image final : public Graphic {
 public:
  SpriteId sprite;                             // empty: a plain rectangle of `color`
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;  // how a Filled image shows fillAmount
  int fillOrigin = 0;                          // edge or corner the fill starts from, per method
  bool fillClockwise = true;                   // radial fills
  bool preserveAspect = false;

  // Fraction of the image shown when type is Filled, 0..1. The setter clamps;
  // a value that is not a number is refused with an error line.
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float amount);

  static void bind(Binder<Image>& b);

 private:
  UnitFloat fillAmount_{1};
};

}  // namespace rh
