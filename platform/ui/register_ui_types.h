#pragma once
// Registers every UI component type (canvas, rect transform, graphics, widgets, demo behaviour).
#include "platform/core/type_info.h"

namespace rh {
void registerUiTypes(Registry& registry = Registry::instance());
}
