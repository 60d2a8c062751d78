#pragma once
// The one explicit list of every registered component type, used by the game,
// the scene checker and the tests that load real scenes.
namespace rh {
void registerAllTypes();
}
