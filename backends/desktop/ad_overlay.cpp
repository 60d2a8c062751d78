/*
 * Draws simulated ads over the finished frame and routes pointer input to them. The SDK layer
 * holds the state: drawAdOverlay() asks it each time for the banners and the full-window ad, and
 * adOverlayTakesEvent() asks it whether an ad is up. Drawing and hit testing share closeButton()
 * and must get the same drawable size, or clicks would miss the visible square. An engine with no
 * SDK layer draws nothing and gives up no events.
 */
#include "backends/desktop/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "backends/desktop/quad_batch.h"
#include "backends/desktop/text_renderer.h"
#include "backends/desktop/window.h"
#include "platform/core/engine.h"
#include "platform/sdk/local_sdks.h"
#include "platform/sdk/sdk_layer.h"

namespace rh {

namespace {

SdkLayer* layerOf(Engine& engine) { return engine.service<SdkLayer>(); }

float uiScale(glm::ivec2 drawable) { return std::max(0.25f, float(drawable.y) / float(Window::kReferenceHeight)); }

// The close button: a square in the top-right corner, pixels from the top left.
struct Box {
  Vec2 p0, p1;
  bool contains(Vec2 p) const { return p.x >= p0.x && p.x <= p1.x && p.y >= p0.y && p.y <= p1.y; }
};
// At scale 1 and a drawable 1920 wide, the square runs from x 1840 to 1896 and from y 24 to 80.
Box closeButton(glm::ivec2 drawable) {
  const float s = uiScale(drawable);
  const float side = 56 * s, margin = 24 * s;
  return {{float(drawable.x) - margin - side, margin}, {float(drawable.x) - margin, margin + side}};
}

void label(QuadBatch& quads, TextRenderer& text, const std::string& s, Vec2 at, Vec2 box, int pixels, Color color,
           int hAlign = 1) {
  TextBlock block;
  block.runs.push_back(TextRun{s, color});
  block.pixelSize = std::max(1, pixels);
  block.box = box;
  block.hAlign = hAlign;
  block.vAlign = 1;
  // The layout's quads are relative to the box, so each is moved by `at`.
  const TextLayout& layout = text.layout(block);
  for (const GlyphQuad& q : layout.quads)
    quads.rect(text.atlas().id(), QuadBatch::Sampling::Alpha, at + q.p0, at + q.p1, q.uv0, q.uv1, q.color);
}

// The texture is plain white, so the colour passed in is what shows.
void fill(QuadBatch& quads, Vec2 p0, Vec2 p1, Color c) {
  quads.rect(quads.whiteTexture(), QuadBatch::Sampling::Color, p0, p1, {0, 0}, {1, 1}, c);
}

const char* formatTitle(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial: return "Interstitial ad";
    case AdFormat::Rewarded: return "Rewarded video";
    case AdFormat::AppOpen: return "App-open ad";
    default: return "Ad";
  }
}

void drawBanner(QuadBatch& quads, TextRenderer& text, const BannerOnScreen& b, glm::ivec2 d) {
  const float s = uiScale(d);
  const bool rect = b.format == AdFormat::RectBanner;
  const Vec2 size = rect ? Vec2{300 * s, 250 * s} : Vec2{b.source == "mobileAds" ? float(d.x) : 728 * s, 60 * s};
  // Top centre is the start, and each word found in the position moves one axis, so "BottomLeft"
  // applies two moves. At scale 1 and a width of 1920, a 728 wide banner starts at x 596, or at
  // 1192 on the right.
  Vec2 p0{(float(d.x) - size.x) * 0.5f, 0};
  const std::string& pos = b.position;
  if (pos.find("Bottom") != std::string::npos) p0.y = float(d.y) - size.y;
  if (pos.find("Left") != std::string::npos) p0.x = 0;
  if (pos.find("Right") != std::string::npos) p0.x = float(d.x) - size.x;
  if (pos == "Centered" || pos == "Center") p0.y = (float(d.y) - size.y) * 0.5f;
  fill(quads, p0, p0 + size, Color{0.95f, 0.86f, 0.35f, 1});
  // The inset of 3 scaled pixels leaves the first fill visible as a border.
  fill(quads, p0 + Vec2{3 * s, 3 * s}, p0 + size - Vec2{3 * s, 3 * s}, Color{0.18f, 0.2f, 0.28f, 1});
  const std::string what = std::string(rect ? "Rect banner" : "Banner") + (b.source == "mobileAds" ? " (mobile ads)" : "");
  label(quads, text, what, p0, size, int(20 * s), Color{1, 1, 1, 1});
}

}  // namespace

void adOverlayAttach(Engine& engine) {
  if (SdkLayer* layer = layerOf(engine)) layer->mediation().setInteractive(true);
}

void drawAdOverlay(Engine& engine, QuadBatch& quads, TextRenderer& text, glm::ivec2 d) {
  SdkLayer* layer = layerOf(engine);
  if (!layer) return;
  const std::vector<BannerOnScreen> banners = layer->bannersOnScreen();
  const std::optional<ShownAd> ad = layer->mediation().shownAd();
  if (banners.empty() && !ad) return;
  quads.begin(d);
  // Banners go first, so the full-window ad covers them.
  for (const BannerOnScreen& b : banners) drawBanner(quads, text, b, d);
  if (ad) {
    const float s = uiScale(d);
    fill(quads, {0, 0}, {float(d.x), float(d.y)}, Color{0.07f, 0.09f, 0.16f, 0.97f});
    const Vec2 mid{0, float(d.y) * 0.3f};
    label(quads, text, formatTitle(ad->format), mid, {float(d.x), 80 * s}, int(48 * s), Color{1, 1, 1, 1});
    std::string line = "A local test ad";
    if (ad->format == AdFormat::Rewarded) {
      // With a duration of 5 s and 3.2 s gone, 1.8 s are left: the text rounds up to 2 s and the
      // bar is 0.64 full. Rounding up keeps the text from saying 0 s before the reward is earned.
      const double left = ad->duration - (layer->now() - ad->shownAt);
      line = left > 0 ? "Reward in " + std::to_string(int(std::ceil(left))) + " s - closing now earns nothing"
                      : "Reward earned - close the video";
      // The 0.01 floor avoids dividing by a zero duration, and the clamp holds the bar at full
      // once `left` is negative.
      const float w = float(d.x) * 0.5f, frac = float(std::clamp(1.0 - left / std::max(0.01, ad->duration), 0.0, 1.0));
      const Vec2 bar0{float(d.x) * 0.25f, float(d.y) * 0.62f};
      fill(quads, bar0, bar0 + Vec2{w, 14 * s}, Color{0.3f, 0.32f, 0.4f, 1});
      fill(quads, bar0, bar0 + Vec2{w * frac, 14 * s}, Color{0.35f, 0.85f, 0.45f, 1});
    }
    label(quads, text, line, {0, float(d.y) * 0.45f}, {float(d.x), 60 * s}, int(26 * s), Color{0.85f, 0.88f, 0.95f, 1});
    const Box close = closeButton(d);
    fill(quads, close.p0, close.p1, Color{0.9f, 0.25f, 0.25f, 1});
    label(quads, text, "X", close.p0, close.p1 - close.p0, int(34 * s), Color{1, 1, 1, 1});
  }
  quads.flush();
}

bool adOverlayTakesEvent(Engine& engine, const SDL_Event& e, glm::ivec2 windowSize, glm::ivec2 d) {
  SdkLayer* layer = layerOf(engine);
  if (!layer || !layer->mediation().shownAd()) return false;
  const bool pointer = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION ||
                       e.type == SDL_FINGERDOWN || e.type == SDL_FINGERUP || e.type == SDL_FINGERMOTION ||
                       e.type == SDL_MOUSEWHEEL;
  if (!pointer) return false;
  // This point lies outside the button, whose margin is at least 6 pixels, so presses, moves and
  // the wheel are taken without closing the ad; only a release can close it.
  Vec2 at{-1, -1};
  // Mouse positions are in window units and the button is in drawable pixels: with a window 1280
  // wide and a drawable 2560 wide, x 1200 becomes 2400. The size check avoids dividing by zero.
  if (e.type == SDL_MOUSEBUTTONUP && windowSize.x > 0 && windowSize.y > 0)
    at = {float(e.button.x) * float(d.x) / float(windowSize.x), float(e.button.y) * float(d.y) / float(windowSize.y)};
  // SDL gives finger positions as fractions of the window, so the drawable size alone converts
  // them.
  if (e.type == SDL_FINGERUP) at = {e.tfinger.x * float(d.x), e.tfinger.y * float(d.y)};
  if (closeButton(d).contains(at)) layer->mediation().closeShownAd();
  return true;
}

}  // namespace rh
