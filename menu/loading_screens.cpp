#include "menu/loading_screens.h"

namespace rh {

void levelLoadingMenuStart::onEnable() {
  Loadinit = true;
  enableSlider = true;
  LoadStartbool = false;
  invokeRepeating(&levelLoadingMenuStart::a, 0, kTick);
}

void levelLoadingMenuStart::a() {
  if (Scrollbar* bar = slider.get()) {
    // Fifty float steps of 0.02 end a hair below 1: count that as full, so
    // the bar fills on tick 50 (3.5 s) and not one tick late.
    const float next = bar->value() + kStep;
    bar->setValue(next > 1 - kStep / 2 ? 1.0f : next);  // the scrollbar clamps at 1
    if (bar->value() >= 1 && Loadinit) {
      LoadStartbool = true;
      invoke(&levelLoadingMenuStart::LoadAgain, 1.2f);
      Loadinit = false;
    }
  }
  const int m = n;
  n = m + 1;
  Text* label = loadingTxt.get();
  if (m == 2) {
    if (label) label->setText("Loading . .  ");
  } else if (m == 5) {
    if (label) label->setText("Loading . . .");
  } else if (m == 8) {
    if (label) label->setText("Loading .    ");
    n = 0;
  }
}

void levelLoadingMenuStart::LoadAgain() {
  LoadStartbool = false;
  if (Scrollbar* bar = slider.get()) bar->setValue(0);
  Loadinit = true;
}

Routine DisableRaceModeLoadingPanel::closeLater(float seconds) {
  co_await wait::realSeconds(seconds);
  gameObject().setActive(false);
}

}  // namespace rh
