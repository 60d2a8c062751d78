// The behaviours of this folder, one line each.
#include "driving/bezier_follow.h"  // completes TwoDTrainCollisionScript's Ref<BezierFollow>
#include "modes/twod/custom_sprite.h"
#include "modes/twod/destroy_explosion_in_2d_mode.h"
#include "modes/twod/draw_arrow.h"
#include "modes/twod/show_2d_level_text.h"
#include "modes/twod/sprite_button.h"
#include "modes/twod/tool_controller.h"
#include "modes/twod/two_d_game_manager.h"
#include "modes/twod/two_d_train_collision_script.h"
#include "modes/twod/ui_drag_object.h"
#include "modes/twod/unlock_levels_in_2d_mode.h"
#include "platform/data/binding.h"

namespace rh {

// Each class must be a complete type here, so a new behaviour needs both its header included above
// and a line in this list. DrawnArrow has no header named after it; its declaration arrives
// through one of the headers already included, so removing an include may take more than one type
// with it.
void registerTwodTypes(Registry& r) {
  registerType<TwoDGameManager>(r);
  registerType<TwoDTrainCollisionScript>(r);
  registerType<DestroyExplosionin2DMode>(r);
  registerType<Show2DLevelText>(r);
  registerType<UnlockLevelsIn2DMode>(r);
  registerType<SpriteButton>(r);
  registerType<CustomSprite>(r);
  registerType<ToolController>(r);
  registerType<UIDragObject>(r);
  registerType<DrawArrow>(r);
  registerType<DrawnArrow>(r);
}

}  // namespace rh
