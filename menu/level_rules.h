#pragma once
// Which levels the player may start: the one open-level rule every level
// button, the selection flow and the lock overlays share.

namespace rh {

// Level 1 and 16 always; 2..15 by the unlock key of the stored train kind
// ("UnlockedLevel" + n for passenger, "CUnlockedLevel" + n for cargo);
// 17..20 by "UnlockedLevel" + n alone. Anything else is closed.
bool IsOpen(int level);

}  // namespace rh
