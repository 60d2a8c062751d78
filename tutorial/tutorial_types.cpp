// The behaviours of this folder, one line each.
#include "platform/data/binding.h"
#include "tutorial/arrow_effects.h"
#include "tutorial/brake_lessons.h"
#include "tutorial/disable_after_delay.h"
#include "tutorial/empty_banners.h"
#include "tutorial/invoke_events_on_enable.h"
#include "tutorial/one_time_hints.h"
#include "tutorial/take_screenshot.h"
#include "tutorial/toggle_relays.h"
#include "tutorial/tutorial_script.h"
#include "tutorial/tween_btn.h"
#include "tutorial/type_writter.h"

namespace rh {

// Adds the folder's behaviours to the registry the caller passes in. Each class is named only as a
// template argument, so a forgotten line still compiles and the type just isn't registered here. A
// class sharing a header with others needs its own line too: 22 types come from 11 tutorial
// headers.
void registerTutorialTypes(Registry& r) {
  registerType<break_with_time_scale>(r);
  registerType<BreakTutorialLevel2>(r);
  registerType<Turtorial>(r);
  registerType<tutorial_part>(r);
  // This class carries a kTypeName and a static bind, which names its fields and its steps as ops.
  registerType<TutorialScript>(r);
  registerType<TypeWritter>(r);
  registerType<ABTestingForTutorial>(r);
  registerType<DisableAfterDelay>(r);
  registerType<OndDisableTrainAnimCam>(r);
  registerType<InvokeEventsOnEnable>(r);
  registerType<ArrowBlink>(r);
  registerType<AnimateArrows>(r);
  registerType<AnimateArrowControls>(r);
  registerType<ZeroScaleArrowButton>(r);
  registerType<TweenBtn>(r);
  registerType<DeselectDelay>(r);
  registerType<OnDisableControls>(r);
  registerType<OnDisablebgImage>(r);
  registerType<OnenableOndisableControls>(r);
  registerType<TakeScreenshot>(r);
  registerType<Test_bannerad>(r);
  registerType<rec_banner>(r);
}

}  // namespace rh
