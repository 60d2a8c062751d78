#include "backends/desktop/desktop_backend.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iostream>

#include "backends/desktop/scene_renderer.h"
#include "backends/desktop/ad_overlay.h"
#include "backends/desktop/ui_renderer.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/ui_system.h"

namespace rh {

float FrameStats::percentileMs(float p) const {
  if (frameMs.empty()) return 0;
  std::vector<float> sorted = frameMs;
  std::sort(sorted.begin(), sorted.end());
  const size_t i = size_t(std::clamp(p, 0.0f, 1.0f) * float(sorted.size() - 1) + 0.5f);
  return sorted[i];
}

float FrameStats::medianMs() const { return percentileMs(0.5f); }

float FrameStats::medianOf(std::vector<float> ms) {
  FrameStats s;
  s.frameMs = std::move(ms);
  return s.medianMs();
}

double FrameStats::threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::unique_ptr<DesktopBackend> DesktopBackend::open(const DesktopOptions& options, std::string& error) {
  std::unique_ptr<DesktopBackend> b(new DesktopBackend());
  // Fonts first: a missing font is reported without a window flashing up.
  b->fonts_ = FontSet::open(options.fonts, error);
  if (!b->fonts_) return nullptr;
  b->window_ = Window::open(options.window, error);
  if (!b->window_) return nullptr;
  // Text input is on only while a UI input field has focus.
  SDL_StopTextInput();
  if (!b->quads_.init(error)) return nullptr;
  b->frame_.request(options.samples == FrameTarget::kAutoSamples ? FrameTarget::autoSamples(b->window_->glRenderer())
                                                                  : options.samples);
  b->text_ = std::make_unique<TextRenderer>(*b->fonts_);
  b->scene_ = std::make_unique<SceneRenderer>(b->meshes_, b->textures_);
  if (!b->scene_->init(error)) return nullptr;
  b->ui_ = std::make_unique<UiRenderer>(b->quads_, *b->text_, b->textures_);

  DesktopBackend* self = b.get();
  DesktopDevice::Hooks hooks;
  hooks.rumble = [self](int ms) { return self->mapper_.rumble(ms); };
  hooks.capture = [self](const std::filesystem::path& file) {
    return self->attached_ && self->capture(*self->attached_, file);
  };
  hooks.log = [self](const std::string& line) { self->log(line); };
  DesktopDeviceConfig deviceConfig;
  deviceConfig.dataFolder = options.dataFolder;
  deviceConfig.linkOpener = options.linkOpener;
  b->device_ = std::make_unique<DesktopDevice>(deviceConfig, std::move(hooks));
  // The screen stays awake while the game runs; game code may allow sleep again.
  b->device_->setScreenSleep(false);

  if (options.audio) {
    b->mixer_.open(b->startNotes_);
  } else {
    b->startNotes_ = "no sound: audio is switched off";
  }
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    b->startNotes_ += std::string("; no game controllers (") + SDL_GetError() + ")";
  b->refreshSize();
  if (b->drawable_.x > 0 && b->drawable_.y > 0) b->screenSize_ = b->drawable_;
  return b;
}

DesktopBackend::~DesktopBackend() {
  if (attached_) detach(*attached_);
  // GL objects go while the context still exists.
  ui_.reset();
  scene_.reset();
  textures_.clear();
  meshes_.clear();
  text_.reset();
  quads_ = QuadBatch();
  frame_.release();
  fonts_.reset();
  mapper_.closePads();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  window_.reset();
}

uint64_t DesktopBackend::sceneDrawCalls() const { return scene_->drawCalls(); }
uint64_t DesktopBackend::sceneViewCorners() const { return scene_->viewCorners(); }
uint64_t DesktopBackend::sceneShadowCorners() const { return scene_->shadowCorners(); }

void DesktopBackend::log(const std::string& line) const {
  if (attached_) attached_->log().debug(line);
  else std::cerr << "railhaven: " << line << "\n";
}

void DesktopBackend::attach(Engine& engine) {
  if (attached_) detach(*attached_);
  attached_ = &engine;
  previousDevice_ = engine.hasDevice() ? &engine.device() : nullptr;
  previousMixer_ = engine.service<Mixer>();
  device_->resetForRun();
  mixer_.stopAll();
  mixer_.setAllPaused(false);
  engine.setDevice(device_.get());
  engine.setService<Mixer>(&mixer_);
  engine.setService<DesktopBackend>(this);
  adOverlayAttach(engine);
  // First, so SDL events reach the input and UI routing of the same frame.
  engine.addSystemFirst(this);
  if (engine.hasInput()) {
    engine.input().setMouseAsTouch(true);
    mapper_.releaseAll(nullptr);
  }
  engine.log().debug("desktop: " + window_->glDescription() + "; " + startNotes_);
}

void DesktopBackend::detach(Engine& engine) {
  if (attached_ != &engine) return;
  engine.removeSystem(this);
  engine.setDevice(previousDevice_);
  engine.setService<Mixer>(previousMixer_);
  engine.setService<DesktopBackend>(nullptr);
  mixer_.stopAll();
  textures_.clear();
  meshes_.clear();
  if (textInput_) SDL_StopTextInput();
  textInput_ = false;
  attached_ = nullptr;
}

void DesktopBackend::handle(const SDL_Event& e, Engine* engine) {
  Input* input = engine && engine->hasInput() ? &engine->input() : nullptr;
  // A full-window ad takes the pointer; the game below sees nothing of it.
  if (engine && adOverlayTakesEvent(*engine, e, windowSize_, drawable_)) return;
  switch (e.type) {
    case SDL_QUIT:
      closeRequested_ = true;
      return;
    case SDL_WINDOWEVENT:
      refreshSize();
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) mapper_.releaseAll(input);
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) minimized_ = true;
      if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED) minimized_ = false;
      // Minimising or losing focus pauses the application; restoring or regaining focus resumes it.
      if (engine && (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST))
        engine->notifyApplicationPause(true);
      if (engine && (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED))
        engine->notifyApplicationPause(false);
      return;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
        window_->toggleFullscreen();
        refreshSize();
      }
      if (engine && textInput_) {
        // Editing keys of a focused input field; the key still reaches the input.
        UiSystem* ui = engine->service<UiSystem>();
        if (InputField* field = ui ? ui->focusedInput() : nullptr) {
          if (e.key.keysym.sym == SDLK_BACKSPACE) {
            std::string t = field->text();
            while (!t.empty() && (static_cast<unsigned char>(t.back()) & 0xC0) == 0x80) t.pop_back();
            if (!t.empty()) t.pop_back();
            field->setText(t);
          } else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
            field->deactivate();
          }
        }
      }
      break;
    case SDL_TEXTINPUT:
      if (engine && textInput_)
        if (UiSystem* ui = engine->service<UiSystem>())
          if (InputField* field = ui->focusedInput()) field->insertText(e.text.text);
      return;
    default:
      break;
  }
  mapper_.handle(e, input, windowSize_, drawable_);
}

void DesktopBackend::refreshSize() {
  const Window::Sizes s = window_->sizes();
  drawable_ = s.drawable;
  windowSize_ = s.window;
}

void DesktopBackend::pumpEvents(Engine* engine) {
  refreshSize();
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e, engine);
}

void DesktopBackend::followTextInput(Engine& engine) {
  UiSystem* ui = engine.service<UiSystem>();
  const bool want = ui && ui->focusedInput();
  if (want == textInput_) return;
  textInput_ = want;
  if (want) SDL_StartTextInput();
  else SDL_StopTextInput();
}

void DesktopBackend::input(Engine& engine) {
  pumpEvents(&engine);
  followSize(engine);
  followTextInput(engine);
}

void DesktopBackend::followSize(Engine& engine) {
  if (drawable_.x > 0 && drawable_.y > 0 && !minimized()) screenSize_ = drawable_;
  // The UI lays out for the window's pixels, scaled from its reference resolution.
  if (UiSystem* ui = engine.service<UiSystem>()) ui->setScreenSize(screenSize_.x, screenSize_.y);
  // Game code projecting through a camera this frame sees the window's shape.
  for (Camera* camera : Camera::allByDepth(engine.world())) camera->aspect = float(screenSize_.x) / float(screenSize_.y);
}

void DesktopBackend::draw(Engine& engine, bool readSize) {
  // A capture between frames may come after a size change the input stage
  // has not seen: what is drawn and laid out follow it.
  if (readSize) {
    const glm::ivec2 before = drawable_;
    refreshSize();
    if (drawable_ != before) followSize(engine);
  }
  const glm::ivec2 size = drawable_;
  frame_.begin(size);
  glViewport(0, 0, std::max(size.x, 1), std::max(size.y, 1));
  scene_->draw(engine, size);
  // The UI goes into the multisampled frame too, and the resolve comes last:
  // the software renderer then waits for the frame once, not once for the
  // scene and again at the swap.
  ui_->draw(engine, size);
  drawAdOverlay(engine, quads_, *text_, size);
  if (device_->activityIndicatorShown()) drawActivityIndicator(engine.clock().realtimeSinceStartup());
  frame_.resolve();
}

void DesktopBackend::drawActivityIndicator(double seconds) {
  const glm::ivec2 size = drawable_;
  quads_.begin(size);
  const float scale = float(screenSize_.y) / float(Window::kReferenceHeight);
  const Vec2 centre{float(size.x) * 0.5f, float(size.y) * 0.5f};
  const float radius = 28.0f * scale, dot = 5.0f * scale;
  constexpr int kDots = 10;
  const int lead = int(std::fmod(seconds * 12.0, double(kDots)));
  for (int i = 0; i < kDots; ++i) {
    const float angle = float(i) * 6.2831853f / float(kDots);
    const Vec2 at = centre + radius * Vec2(std::sin(angle), -std::cos(angle));
    const int age = (lead - i + kDots) % kDots;
    const float alpha = 1.0f - float(age) / float(kDots);
    std::vector<Vec2> circle;
    for (int k = 0; k < 12; ++k) {
      const float a = float(k) * 6.2831853f / 12.0f;
      circle.push_back(at + dot * Vec2(std::cos(a), std::sin(a)));
    }
    quads_.fan(circle, Color{1, 1, 1, 0.25f + 0.75f * alpha});
  }
  quads_.flush();
}

void DesktopBackend::render(Engine& engine) {
  if (minimized()) {
    text_->endFrame();
    return;
  }
  draw(engine, /*readSize=*/false);  // the input stage of this frame read it
  window_->swap();
  text_->endFrame();
}

RgbaImage DesktopBackend::snapshot(Engine& engine) {
  draw(engine, /*readSize=*/true);
  const glm::ivec2 size = drawable_;
  RgbaImage image = readBackBuffer(size.x, size.y);
  // What was drawn for the capture is never shown: the next frame draws anew.
  return image;
}

bool DesktopBackend::capture(Engine& engine, const std::filesystem::path& file) {
  const RgbaImage image = snapshot(engine);
  std::string error;
  if (image.empty()) {
    engine.log().error("screenshot " + file.string() + ": the window has no pixels (minimised?)");
    return false;
  }
  if (!writePng(file, image, error)) {
    engine.log().error("screenshot: " + error);
    return false;
  }
  return true;
}

}  // namespace rh
