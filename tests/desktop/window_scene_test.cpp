// The window draws a scene: the PNG of a frame shows the HUD, the track and
// the train where the camera and the UI layout put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "backends/desktop/screenshot.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_library.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "tests/desktop/window_fixture.h"

namespace rh {
namespace {

class DesktopScene : public test::WindowTest {};

struct Rgb {
  int r, g, b;
};

Rgb at(const RgbaImage& img, Vec2 pixelFromBottomLeft) {
  const uint8_t* p = img.at(int(pixelFromBottomLeft.x), img.height - 1 - int(pixelFromBottomLeft.y));
  return {p[0], p[1], p[2]};
}

std::string show(Rgb c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }

// Pixels of `img` inside `r` (UI pixels, origin bottom left) that pass `test`.
template <class Fn>
int countIn(const RgbaImage& img, const Rect& r, Fn&& test) {
  int n = 0;
  for (int y = int(r.min.y); y < int(r.max.y); ++y)
    for (int x = int(r.min.x); x < int(r.max.x); ++x)
      if (test(at(img, {float(x), float(y)}))) ++n;
  return n;
}

bool nearWhite(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }

// Where a world point lands on the screen, in pixels from the bottom left.
Vec2 project(Engine& e, Vec3 world, const RgbaImage& img) {
  const Camera* camera = Camera::drawn(e.world());
  EXPECT_NE(camera, nullptr);
  const Vec3 p = camera->worldToScreenPoint(world, Vec2(float(img.width), float(img.height)));
  EXPECT_GT(p.z, 0) << "in front of the camera";
  return {p.x, p.y};
}

Rect rectOf(Engine& e, const char* path) {
  Rect r;
  Vec2 scale;
  GameObject* o = e.world().findPath(path);
  EXPECT_NE(o, nullptr) << path;
  EXPECT_TRUE(o && e.service<UiSystem>()->screenRect(*o, r, scale)) << path;
  return r;
}

TEST_F(DesktopScene, AFrameShowsTheHudTrackAndTrainWhereTheyAre) {
  resize(1280, 720);
  auto run = startRun("DesktopTrack");
  for (int i = 0; i < 5; ++i) run->frame();
  Engine& e = run->engine();

  // Through the PNG file: rows must come out top first.
  const std::filesystem::path file = std::filesystem::temp_directory_path() / ("rh-desktop-scene-" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(backend().capture(e, file));
  std::string err;
  const RgbaImage img = readPng(file, err);
  std::filesystem::remove(file);
  ASSERT_EQ(err, "");
  ASSERT_EQ(img.width, 1280);
  ASSERT_EQ(img.height, 720);

  std::set<uint32_t> colours;
  for (size_t i = 0; i < img.pixels.size(); i += 4 * 97)
    colours.insert(uint32_t(img.pixels[i]) << 16 | uint32_t(img.pixels[i + 1]) << 8 | img.pixels[i + 2]);
  EXPECT_GT(colours.size(), 50u) << "not a blank frame";
  const int magenta = countIn(img, {{0, 0}, {1280, 720}}, [](Rgb c) { return c.r > 240 && c.g < 20 && c.b > 240; });
  EXPECT_EQ(magenta, 0) << "the camera with the highest depth is drawn, not the spare one";

  // The locomotive's body (red) at its place along the track.
  const Vec3 loco = e.world().findPath("Train/Loco")->transform().position();
  EXPECT_NEAR(loco.z, 60, 0.01);
  const Rgb body = at(img, project(e, loco + Vec3(0, 2.1f, 0), img));
  EXPECT_TRUE(body.r > body.g + 60 && body.r > body.b + 60) << "locomotive pixel " << show(body);
  // The cars behind it (blue).
  const Vec3 car = e.world().findPath("Train/Car1")->transform().position();
  const Rgb carPixel = at(img, project(e, car + Vec3(0, 2.1f, 0), img));
  EXPECT_TRUE(carPixel.b > carPixel.r + 40) << "car pixel " << show(carPixel);
  // The track bed ahead of the train: neither grass nor sky.
  const Rgb track = at(img, project(e, {0, 0.08f, 90}, img));
  EXPECT_FALSE(track.g > track.r + 15) << "track pixel looks like grass: " << show(track);
  EXPECT_FALSE(track.b > track.r + 25) << "track pixel looks like sky: " << show(track);
  // Grass beside it, and sky above the horizon.
  const Rgb grass = at(img, project(e, {-6, 0, 70}, img));
  EXPECT_TRUE(grass.g > grass.r + 15 && grass.g > grass.b + 15) << "grass pixel " << show(grass);
  const Rgb sky = at(img, {640, 690});
  EXPECT_TRUE(sky.b > sky.r + 20) << "sky pixel " << show(sky);

  // The HUD: the speed text is drawn inside its rect at the top left, and
  // nothing white lies in the same-sized patch of sky just below it.
  const Rect speed = rectOf(e, "Canvas/SpeedText");
  EXPECT_LT(speed.min.x, 100);
  EXPECT_GT(speed.max.y, 650);
  EXPECT_GT(countIn(img, speed, nearWhite), 150);
  const Rect below{{speed.min.x, speed.min.y - speed.size().y}, {speed.max.x, speed.min.y}};
  EXPECT_LT(countIn(img, below, nearWhite), 5);
  // The horn button at the bottom right, with its label (its CJK half too) on it.
  const Rect button = rectOf(e, "Canvas/HornButton");
  EXPECT_GT(button.min.x, 1000);
  EXPECT_LT(button.max.y, 200);
  const Rgb face = at(img, {button.min.x + 6, button.min.y + 6});
  EXPECT_TRUE(face.g > face.r + 40 && face.g > face.b + 30) << "button pixel " << show(face);
  const Rect cjkHalf{{button.center().x + 4, button.min.y + 10}, {button.max.x - 4, button.max.y - 10}};
  EXPECT_GT(countIn(img, cjkHalf, nearWhite), 60) << "the characters after 'Horn ' are drawn";
  // The radial gauge fills three quarters clockwise from the bottom: only
  // its bottom-right quarter, the last, stays empty.
  const Rect gauge = rectOf(e, "Canvas/Gauge");
  const auto cyan = [](Rgb c) { return c.b > 200 && c.g > 150 && c.r < 120; };
  const Vec2 c = gauge.center(), q = gauge.size() * 0.25f;
  const struct {
    Vec2 at;
    bool filled;
  } quarters[] = {{{-q.x, -q.y}, true}, {{-q.x, q.y}, true}, {{q.x, q.y}, true}, {{q.x, -q.y}, false}};
  for (const auto& quarter : quarters)
    EXPECT_EQ(cyan(at(img, c + quarter.at)), quarter.filled) << quarter.at.x << "," << quarter.at.y << ": " << show(at(img, c + quarter.at));
  // There the canvas of lower sorting order shows through, though it comes later in the scene.
  const Rgb backing = at(img, c + Vec2(q.x, -q.y));
  EXPECT_TRUE(backing.r > 100 && backing.b > 150 && backing.g < 80) << "lower canvas pixel " << show(backing);

  // Sprites: the checker badge as a UI image and as a sprite in the scene.
  const auto yellow = [](Rgb p) { return p.r > 200 && p.g > 160 && p.b < 120; };
  const auto dark = [](Rgb p) { return p.r < 60 && p.g < 80 && p.b < 100; };
  const Rect badge = rectOf(e, "Canvas/Badge");
  EXPECT_GT(countIn(img, badge, yellow), 1000);
  EXPECT_GT(countIn(img, badge, dark), 1000);
  const Vec2 sign = project(e, {-4, 2.5f, 62}, img);
  const Rect signPatch{sign - Vec2(12, 12), sign + Vec2(12, 12)};
  EXPECT_GT(countIn(img, signPatch, yellow), 20);
  EXPECT_GT(countIn(img, signPatch, dark), 20);
  // The particles of the locomotive's burst, as orange discs.
  const Vec2 sparks = project(e, {0, 4.3f, 65}, img);
  EXPECT_GT(countIn(img, {sparks - Vec2(15, 15), sparks + Vec2(15, 15)}, [](Rgb p) { return p.r > 200 && p.b < 100; }), 10);
  // Fog: far grass has taken much of the fog's colour, near grass none.
  const auto fogDistance = [](Rgb p) { return std::abs(p.r - 0xC8) + std::abs(p.g - 0xD4) + std::abs(p.b - 0xE0); };
  const Rgb farGrass = at(img, project(e, {25, 0, 290}, img));
  EXPECT_LT(fogDistance(farGrass) + 100, fogDistance(grass)) << "far " << show(farGrass) << ", near " << show(grass);
  // The rich-text link is underlined: a row of its pixels runs along the whole link.
  const Rect privacy = rectOf(e, "Canvas/Privacy");
  int longestRun = 0;
  for (int y = int(privacy.min.y); y < int(privacy.max.y); ++y) {
    int run = 0;
    for (int x = int(privacy.min.x); x < int(privacy.max.x); ++x) {
      run = nearWhite(at(img, {float(x), float(y)})) ? run + 1 : 0;
      longestRun = std::max(longestRun, run);
    }
  }
  EXPECT_GT(longestRun, 150) << "'privacy policy' is about 200 pixels wide";
}

TEST_F(DesktopScene, UnchangedTextsAreNotRasterisedAgainFrameAfterFrame) {
  resize(1280, 720);
  auto run = startRun("DesktopTrack");
  for (int i = 0; i < 3; ++i) run->frame();
  const uint64_t glyphs = backend().text().glyphsRasterised(), layouts = backend().text().layoutsBuilt();
  for (int i = 0; i < 10; ++i) run->frame();
  EXPECT_EQ(backend().text().glyphsRasterised(), glyphs);
  EXPECT_EQ(backend().text().layoutsBuilt(), layouts);
  // A changed speed text is laid out again, from glyphs already in the atlas.
  run->engine().world().findPath("Canvas/SpeedText")->getComponent<Text>()->setText("00 km/h");
  run->frame();
  EXPECT_EQ(backend().text().layoutsBuilt(), layouts + 1);
  EXPECT_EQ(backend().text().glyphsRasterised(), glyphs);
}

TEST_F(DesktopScene, MeshesAndTexturesAreUploadedOncePerRevision) {
  resize(1280, 720);
  const uint64_t before = backend().meshes().uploads();  // the backend outlives runs and tests
  auto run = startRun("DesktopTrack");
  for (int i = 0; i < 3; ++i) run->frame();
  const uint64_t meshes = backend().meshes().uploads(), textures = backend().textures().uploads();
  EXPECT_EQ(meshes - before, 8u) << "plane, track, ballast, body, box, cylinder, sphere, cone: one upload each";
  for (int i = 0; i < 5; ++i) run->frame();
  EXPECT_EQ(backend().meshes().uploads(), meshes);
  EXPECT_EQ(backend().textures().uploads(), textures);
  // A mesh replaced in the library (a rebuilt track) goes up again, once.
  ASSERT_TRUE(run->engine().service<MeshLibrary>()->addMesh("body", makeBox({3, 3.5f, 20})));
  for (int i = 0; i < 3; ++i) run->frame();
  EXPECT_EQ(backend().meshes().uploads(), meshes + 1);
}

TEST_F(DesktopScene, TheUiScalesFromTheReferenceResolutionWhenTheWindowIsResized) {
  const struct {
    int w, h;
  } sizes[] = {{640, 360}, {800, 600}, {1280, 720}};
  for (const auto& s : sizes) {
    resize(s.w, s.h);
    auto run = startRun("DesktopTrack");
    run->frame();
    run->frame();
    const RgbaImage img = backend().snapshot(run->engine());
    ASSERT_EQ(img.width, s.w);
    ASSERT_EQ(img.height, s.h);
    const Rect button = rectOf(run->engine(), "Canvas/HornButton");
    // Canvas units scale by the mean of the width and height ratios (in log space).
    const float scale = std::sqrt(float(s.w) / 1280.0f * float(s.h) / 720.0f);
    EXPECT_NEAR(button.size().x, 220 * scale, 1.0f) << s.w << "x" << s.h;
    EXPECT_NEAR(button.max.x, float(s.w) - 40 * scale, 1.0f) << s.w << "x" << s.h;
    const Rgb face = at(img, button.center() + Vec2(0, button.size().y * 0.35f));
    EXPECT_TRUE(face.g > face.r + 40) << s.w << "x" << s.h << " button pixel " << show(face);
  }
}

TEST_F(DesktopScene, MinimisingKeepsTheLayoutAndTheGameRunning) {
  resize(1280, 720);
  auto run = startRun("DesktopTrack");
  run->frame();
  const Rect before = rectOf(run->engine(), "Canvas/HornButton");
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(backend().window().sdl());
  e.window.event = SDL_WINDOWEVENT_MINIMIZED;
  SDL_PushEvent(&e);
  const uint64_t frames = run->engine().clock().frameCount();
  for (int i = 0; i < 3; ++i) run->frame();
  EXPECT_TRUE(backend().minimized());
  EXPECT_EQ(run->engine().clock().frameCount(), frames + 3) << "the game goes on while minimised";
  EXPECT_EQ(run->engine().service<UiSystem>()->screenSize(), Vec2(1280, 720));
  e.window.event = SDL_WINDOWEVENT_RESTORED;
  SDL_PushEvent(&e);
  for (int i = 0; i < 2; ++i) run->frame();
  EXPECT_FALSE(backend().minimized());
  const Rect after = rectOf(run->engine(), "Canvas/HornButton");
  EXPECT_EQ(after.min, before.min);
  EXPECT_EQ(after.max, before.max);
  const Rgb face = at(backend().snapshot(run->engine()), after.min + Vec2(6, 6));
  EXPECT_TRUE(face.g > face.r + 40) << show(face);
}

TEST_F(DesktopScene, SoundSourcesPlayThroughTheWindowsMixer) {
  auto run = startRun("DesktopTrack");
  run->frame();
  AudioClip beep;
  beep.id = "beep";
  beep.samples.assign(AudioClip::kSampleRate, 0.2f);
  run->engine().service<ClipLibrary>()->add(beep);
  auto* source = run->engine().world().create("Speaker")->addComponent<AudioSource>();
  source->playOnAwake = false;
  source->clip.id = "beep";
  source->loop = true;
  source->play();
  run->frame();
  EXPECT_EQ(backend().mixer().liveVoices(), 1u);
  source->stop();
  run->frame();
  EXPECT_EQ(backend().mixer().liveVoices(), 0u);
}

TEST_F(DesktopScene, DeviceServicesReachTheWindow) {
  resize(1280, 720);
  auto run = startRun("DesktopTrack");
  run->frame();
  Device& device = run->engine().device();
  EXPECT_EQ(device.platformName(), "Desktop");
  EXPECT_FALSE(SDL_IsScreenSaverEnabled()) << "the screen stays awake while the game runs";

  // Game code's screenshot writes the rendered frame.
  test::TempDir dir{"desktop-capture"};
  ASSERT_TRUE(device.captureScreen(dir.path() / "game.png"));
  std::string err;
  EXPECT_EQ(readPng(dir.path() / "game.png", err).width, 1280) << err;
  EXPECT_FALSE(device.captureScreen(dir.path() / "no-such-folder" / "x.png"));
  EXPECT_TRUE(run->engine().log().contains("does not exist"));

  // The activity indicator: a ring of light dots around the centre of the screen.
  const Rect ring{{640 - 40, 360 - 40}, {640 + 40, 360 + 40}};
  const int without = countIn(backend().snapshot(run->engine()), ring, nearWhite);
  device.setActivityIndicator(true, 0);
  const int with = countIn(backend().snapshot(run->engine()), ring, nearWhite);
  EXPECT_GT(with, without + 100);
  device.setActivityIndicator(false, 0);
  EXPECT_EQ(countIn(backend().snapshot(run->engine()), ring, nearWhite), without);
}

}  // namespace
}  // namespace rh
