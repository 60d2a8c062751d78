/*
 * Enters the UI component types in a registry, each under a string name and, for the derived
 * kinds, with the base class whose fields they share.
 */
#include "platform/ui/register_ui_types.h"

#include "platform/ui/canvas.h"
#include "platform/ui/click_counter.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"

namespace rh {

void registerUiTypes(Registry& r) {
  registerType<Canvas>("Canvas", r);
  registerType<RectTransform>("RectTransform", r);
  // Bases first, so the kinds share their fields.
  registerType<Graphic>("Graphic", r);
  registerType<Image, Graphic>("Image", r);
  registerType<Text, Graphic>("Text", r);
  // Selectable goes in ahead of the six widgets that name it as their base, so a new widget
  // derived from it belongs below this line.
  registerType<Selectable>("Selectable", r);
  registerType<Button, Selectable>("Button", r);
  registerType<Toggle, Selectable>("Toggle", r);
  registerType<Slider, Selectable>("Slider", r);
  registerType<Scrollbar, Selectable>("Scrollbar", r);
  registerType<Dropdown, Selectable>("Dropdown", r);
  registerType<InputField, Selectable>("InputField", r);
  registerType<ClickCounter>("ClickCounter", r);
}

}  // namespace rh
