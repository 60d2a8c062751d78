#pragma once
// The main menu behaviour's name for its statics, so level code reads them as
// the game names them (MenuScript::lvl_Index, MenuScript::newLevelNo). The
// menu behaviour itself becomes this class (deriving from Behaviour and
// MenuStatics), so both spellings keep compiling.
#include "menu/menu_statics.h"

namespace rh {

struct MenuScript : MenuStatics {};

}  // namespace rh
