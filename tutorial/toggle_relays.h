#pragma once
// Objects that switch others when they are switched: the focus mask that
// leaves one button of the driving screen clickable, and the relays that show
// a background when a panel closes. DeselectDelay is a kept-for-scenes wait.
#include <array>

#include "platform/behaviour.h"

namespace rh {

class Image;

// `deselect` waits 2 s and then does nothing: buttons wired to it still load.
class DeselectDelay final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "DeselectDelay";
  static constexpr double kWait = 2;  // s

  void deselect();

  static void bind(auto& b) { b.op("deselect", &DeselectDelay::deselect); }

 private:
  Routine waitAndForget();
};

// When switched off: bgImg appears and the own object goes inactive too (so
// switching only this behaviour off closes its panel as well).
class OnDisableControls final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "OnDisableControls";
  Ref<GameObject> bgImg;

  void onDisable() override;

  static void bind(auto& b) { b.field("bgImg", &OnDisableControls::bgImg); }
};

// When switched off: bgImg appears.
class OnDisablebgImage final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "OnDisablebgImage";
  Ref<GameObject> bgImg;

  void onDisable() override {
    if (GameObject* bg = bgImg.get()) bg->setActive(true);
  }

  static void bind(auto& b) { b.field("bgImg", &OnDisablebgImage::bgImg); }
};

// A focus mask. Switched on: enableBtn1 takes touches, its parent moves under
// the dark background bg_img (drawn above it), the background and its image
// bgImg show, and the seven other buttons stop taking touches. Switched off:
// only bgImg goes; the buttons stay untouchable and the parent stays moved,
// so whoever hides the mask must give those back itself.
class OnenableOndisableControls final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "OnenableOndisableControls";
  Ref<GameObject> enableBtn1;
  Ref<GameObject> enableBtnParent;
  Ref<GameObject> disableBtn1, disableBtn2, disableBtn3, disableBtn4, disableBtn5, disableBtn6, disableBtn7;
  Ref<GameObject> bg_img;
  Ref<Image> bgImg;

  void onEnable() override;
  void onDisable() override;

  static void bind(auto& b) {
    using T = OnenableOndisableControls;
    b.field("enableBtn1", &T::enableBtn1).field("enableBtnParent", &T::enableBtnParent);
    b.field("disableBtn1", &T::disableBtn1).field("disableBtn2", &T::disableBtn2).field("disableBtn3", &T::disableBtn3);
    b.field("disableBtn4", &T::disableBtn4).field("disableBtn5", &T::disableBtn5).field("disableBtn6", &T::disableBtn6);
    b.field("disableBtn7", &T::disableBtn7);
    b.field("bg_img", &T::bg_img).field("bgImg", &T::bgImg);
  }

 private:
  std::array<const Ref<GameObject>*, 7> disabledButtons() const {
    return {&disableBtn1, &disableBtn2, &disableBtn3, &disableBtn4, &disableBtn5, &disableBtn6, &disableBtn7};
  }
};

}  // namespace rh
