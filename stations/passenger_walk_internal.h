#pragma once
// Helpers of the figure sources only.
#include <string_view>

#include "platform/behaviour.h"

namespace rh {
class Collider;
namespace stations {

// The object tagged `tag` among the collider's object and the object of its
// body (a figure's collider may lie below its root), or nullptr.
GameObject* taggedObject(Collider& c, std::string_view tag);

// One error line per unset way-point field, naming the figure and the field:
// a figure with a hole in its route stops there.
void reportUnset(const Component& figure, std::initializer_list<std::pair<const char*, bool>> fields);

}  // namespace stations
}  // namespace rh
