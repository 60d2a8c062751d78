// The window draws a scene: the PNG of a frame shows the HUD, the track and
// the train where the camera and the UI layout put them.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <span>
#include <vector>
#include <cstdlib>
#include <set>

#include "backends/desktop/gpu_meshes.h"
#include "backends/desktop/screenshot.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_library.h"
#include "platform/render/renderers.h"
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

// Mean brightness (0..255) of the 7×7 pixels around `p`.
float brightnessAround(const RgbaImage& img, Vec2 p) {
  float sum = 0;
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      const Rgb c = at(img, p + Vec2(float(dx), float(dy)));
      sum += 0.3f * float(c.r) + 0.59f * float(c.g) + 0.11f * float(c.b);
    }
  return sum / 49.0f;
}

TEST_F(DesktopScene, TheSunsShadowFallsBesideTheTrainOnlyWhenItsLightAndTheGroundAskForIt) {
  resize(1280, 720);
  auto run = startRun("DesktopTrack");
  for (int i = 0; i < 3; ++i) run->frame();
  Engine& e = run->engine();
  Light* sun = e.world().findPath("Sun")->getComponent<Light>();
  ASSERT_NE(sun, nullptr);
  const std::vector<MeshRenderer*> renderers = e.world().findAll<MeshRenderer>();
  // Where the sun throws the shadow of the locomotive's camera-side edge
  // (half way up the 3 m wide, 3.5 m tall body): on the grass beside the
  // ballast. The lit probe lies further out, beyond the shadow's reach.
  const Vec3 loco = e.world().findPath("Train/Loco")->transform().position();
  const Vec3 along = sun->transform().forward();
  ASSERT_LT(along.y, -0.3f) << "the fixture's sun shines down";
  const Vec3 edge = loco + Vec3(-1.5f, 2.1f, 0);
  const Vec3 shaded = edge + along * (edge.y / -along.y);
  ASSERT_LT(shaded.x, -2.2f) << "beside the ballast (2 m wide each way)";
  const Vec3 lit{-7.0f, 0, shaded.z};

  const auto measure = [&](bool cast, bool receive) {
    sun->castShadows = cast;
    for (MeshRenderer* r : renderers) r->receiveShadows = receive;
    const RgbaImage img = backend().snapshot(e);
    return std::pair{brightnessAround(img, project(e, shaded, img)), brightnessAround(img, project(e, lit, img))};
  };
  const auto [shadedBase, litBase] = measure(false, true);
  const struct {
    bool cast, receive, darker;
  } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
  for (const auto& c : cases) {
    const auto [shadedNow, litNow] = measure(c.cast, c.receive);
    const std::string label = std::string("castShadows ") + (c.cast ? "on" : "off") + ", receiveShadows " + (c.receive ? "on" : "off");
    if (c.darker) EXPECT_LT(shadedNow, shadedBase * 0.65f) << label << ": " << shadedNow << " vs " << shadedBase;
    else EXPECT_NEAR(shadedNow, shadedBase, shadedBase * 0.03f) << label;
    EXPECT_NEAR(litNow, litBase, litBase * 0.03f) << label << ": ground in the sun keeps its light";
  }
  // A train body's own lit top is not shaded by itself.
  sun->castShadows = true;
  for (MeshRenderer* r : renderers) r->receiveShadows = true;
  const RgbaImage img = backend().snapshot(e);
  const Rgb top = at(img, project(e, loco + Vec3(0, 3.85f, 0), img));
  sun->castShadows = false;
  const Rgb topUnshaded = at(backend().snapshot(e), project(e, loco + Vec3(0, 3.85f, 0), img));
  EXPECT_NEAR(top.r, topUnshaded.r, 8) << show(top) << " vs " << show(topUnshaded);
}

// Pixels along the locomotive's far top edge (red roof against the ground
// far behind it) that are neither roof nor background: blends of the two.
int blendedRoofEdgePixels(Engine& e, const RgbaImage& img) {
  const Vec3 loco = e.world().findPath("Train/Loco")->transform().position();
  int blended = 0;
  for (int i = 0; i < 24; ++i) {
    const Vec2 p = project(e, loco + Vec3(1.5f, 3.85f, -5.0f + 10.0f * float(i) / 23.0f), img);
    for (int dy = -4; dy <= 4; ++dy) {
      const Rgb c = at(img, {p.x, p.y + float(dy)});
      const int redness = c.r - (c.g + c.b) / 2;  // roof about 200, ground about -20
      if (redness > 10 && redness < 185) ++blended;
    }
  }
  return blended;
}

TEST_F(DesktopScene, MultisamplingBlendsEdgesAndFallsBackToPlainPixels) {
  resize(1280, 720);
  auto run = startRun("DesktopTrack");
  for (int i = 0; i < 3; ++i) run->frame();
  Engine& e = run->engine();
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  backend().setSamples(4);
  const RgbaImage smooth = backend().snapshot(e);
  if (most >= 4) EXPECT_EQ(backend().samples(), 4);
  backend().setSamples(0);
  const RgbaImage plain = backend().snapshot(e);
  EXPECT_EQ(backend().samples(), 0);
  // More than the driver has is clamped, not refused.
  backend().setSamples(1000);
  const RgbaImage clamped = backend().snapshot(e);
  EXPECT_LE(backend().samples(), most);
  backend().setSamples(4);

  const int blendedSmooth = blendedRoofEdgePixels(e, smooth), blendedPlain = blendedRoofEdgePixels(e, plain);
  EXPECT_LE(blendedPlain, 2) << "without multisampling an edge pixel is roof or background";
  if (most >= 4) EXPECT_GE(blendedSmooth, 12) << "with 4 samples the sloping roof edge blends into the ground";
  // Off is a clean fallback: the same picture, only the edges differ.
  const Rgb sky = at(plain, {640, 690}), body = at(plain, project(e, e.world().findPath("Train/Loco")->transform().position() + Vec3(0, 2.1f, 0), plain));
  EXPECT_TRUE(sky.b > sky.r + 20) << show(sky);
  EXPECT_TRUE(body.r > body.g + 60) << show(body);
  EXPECT_EQ(clamped.width, 1280);
}

TEST_F(DesktopScene, FarGroundIsFilteredInsteadOfSparkling) {
  resize(1280, 720);
  auto run = startRun("DesktopTrack");
  for (int i = 0; i < 3; ++i) run->frame();
  Engine& e = run->engine();
  const RgbaImage img = backend().snapshot(e);
  // Over 100 m out each pixel covers dozens of the grass texture's texels:
  // their average varies little from pixel to pixel; single texels picked
  // from them would be noise.
  const auto roughness = [&](Vec3 world) {
    const Vec2 c = project(e, world, img);
    float sum = 0;
    int n = 0;
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -20; dx < 20; ++dx) {
        const Rgb a = at(img, c + Vec2(float(dx), float(dy))), b = at(img, c + Vec2(float(dx + 1), float(dy)));
        sum += float(std::abs(a.g - b.g));
        ++n;
      }
    return sum / float(n);
  };
  for (const float z : {180.0f, 220.0f})
    EXPECT_LT(roughness({25, 0, z}), 0.8f) << "mean green step between neighbouring grass pixels " << z << " m out";
  // Near grass keeps its texture (the filtering did not wash it all out).
  const float far = roughness({25, 0, 200});
  EXPECT_GT(roughness({-6, 0, 46}), far);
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
  EXPECT_EQ(meshes - before, 10u)
      << "plane, track, ballast, body, box, cylinder, sphere, cone, and two round primitives' coarse "
         "versions for far off: one upload each";
  for (int i = 0; i < 5; ++i) run->frame();
  EXPECT_EQ(backend().meshes().uploads(), meshes);
  EXPECT_EQ(backend().textures().uploads(), textures);
  // A mesh replaced in the library (a rebuilt track) goes up again, once.
  ASSERT_TRUE(run->engine().service<MeshLibrary>()->addMesh("body", makeBox({3, 3.5f, 20})));
  for (int i = 0; i < 3; ++i) run->frame();
  EXPECT_EQ(backend().meshes().uploads(), meshes + 1);
}

TEST_F(DesktopScene, ALongMeshGoesUpInGroundCellPartsHoldingEveryTriangleOnce) {
  resize(1280, 720);
  std::vector<PathFrame> frames;
  for (int i = 0; i <= 400; ++i) frames.push_back({{0.5f * float(i), 0, float(i)}, {0, 0, 1}, {0, 1, 0}, float(i)});
  const Vec2 rail[] = {{-0.1f, 0}, {0.1f, 0}, {0.1f, 0.2f}, {-0.1f, 0.2f}};
  const struct {
    const char* what;
    MeshData mesh;
    bool split;
  } cases[] = {{"400 m of rail", sweepProfile(frames, rail, true), true},
               {"a box", makeBox({2, 2, 2}), false},
               {"40 m of rail", sweepProfile(std::span(frames).first(41), rail, true), false}};
  for (const auto& c : cases) {
    GpuMesh gpu;
    GpuMeshes::upload(c.mesh, gpu);
    EXPECT_EQ(gpu.indexCount, GLsizei(c.mesh.indices.size())) << c.what;
    if (!c.split) {
      EXPECT_TRUE(gpu.parts.empty()) << c.what;
      continue;
    }
    ASSERT_GE(gpu.parts.size(), 10u) << c.what;
    // Read the regrouped indices back: the same triangles, each once, each inside its part's box.
    std::vector<uint32_t> uploaded(size_t(gpu.indexCount));
    glBindVertexArray(gpu.arrays.vao);
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(uploaded.size() * sizeof(uint32_t)), uploaded.data());
    glBindVertexArray(0);
    std::multiset<std::array<uint32_t, 3>> given, got;
    for (size_t t = 0; t + 2 < c.mesh.indices.size(); t += 3)
      given.insert({c.mesh.indices[t], c.mesh.indices[t + 1], c.mesh.indices[t + 2]});
    GLsizei next = 0;
    for (const GpuMeshPart& part : gpu.parts) {
      EXPECT_EQ(part.first, next) << c.what << ": parts follow each other";
      next = part.first + part.count;
      for (GLsizei k = part.first; k < part.first + part.count; k += 3) {
        got.insert({uploaded[size_t(k)], uploaded[size_t(k) + 1], uploaded[size_t(k) + 2]});
        for (int j = 0; j < 3; ++j)
          EXPECT_TRUE(part.bounds.contains(c.mesh.positions[uploaded[size_t(k + j)]])) << c.what << " corner " << k + j;
      }
      EXPECT_LE(part.bounds.size().z, GpuMesh::kPartCell + 2) << c.what;
    }
    EXPECT_EQ(next, gpu.indexCount) << c.what;
    EXPECT_TRUE(got == given) << c.what << ": every triangle once, corners in their order";
  }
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
