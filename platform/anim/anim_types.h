#pragma once
// Registration of the animation components (Animator, AnimatorPoses, ClipPlayer).
#include "platform/core/type_info.h"

namespace rh {
void registerAnimTypes(Registry& registry = Registry::instance());
}
