#pragma once
// Everything a game behaviour needs, and nothing heavier: objects, transforms
// and references, time and the seeded random generator, delayed calls and
// routines, the log, stored settings, field checks and run statics. The
// binder's value codecs (and the JSON library) stay out: a behaviour's
// `static void bind(auto& b)` is only compiled where its folder's type list
// registers it. Scene loads are here; the scheduler's own interface is not
// (behaviours use the Component shorthands). See docs/behaviours.md.
#include "platform/core/checks.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/per_instance.h"
#include "platform/core/routine.h"
#include "platform/core/run_static.h"
#include "platform/core/scene_manager.h"
#include "platform/settings/settings.h"

namespace rh {

template <class T>
class Binder;


}  // namespace rh
