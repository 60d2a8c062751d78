#pragma once
// The simulated ads in the window: a shown full-window ad covers the frame
// with a close button (a rewarded video counts down; closed before the end it
// earns nothing), banners sit at their positions. While a full-window ad is
// up it takes every pointer event, so the game below sees no clicks. The ad
// is not an application pause: the window keeps its focus.
#include <SDL.h>

#include <glm/vec2.hpp>

namespace rh {

class Engine;
class QuadBatch;
class TextRenderer;

// In a window the user closes the ads of `engine`'s run.
void adOverlayAttach(Engine& engine);
void drawAdOverlay(Engine& engine, QuadBatch& quads, TextRenderer& text, glm::ivec2 drawable);
// True when the event was the overlay's (a click on the close button closes the ad).
bool adOverlayTakesEvent(Engine& engine, const SDL_Event& e, glm::ivec2 windowSize, glm::ivec2 drawable);

}  // namespace rh
