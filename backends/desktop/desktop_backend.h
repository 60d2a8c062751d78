#pragma once
// The desktop backend in one object: the window and GL context, the scene
// and UI renderers, text, sound out, input mapping and the device. It lives
// across application runs (a `restart` keeps the window); attach() plugs it
// into each run's engine as the input and render stages, the device and the
// Mixer service.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backends/desktop/desktop_device.h"
#include "backends/desktop/font_set.h"
#include "backends/desktop/frame_target.h"
#include "backends/desktop/gpu_meshes.h"
#include "backends/desktop/gpu_textures.h"
#include "backends/desktop/input_mapping.h"
#include "backends/desktop/quad_batch.h"
#include "backends/desktop/screenshot.h"
#include "backends/desktop/sdl_mixer.h"
#include "backends/desktop/text_renderer.h"
#include "backends/desktop/window.h"
#include "platform/core/engine.h"

namespace rh {

class SceneRenderer;
class UiRenderer;

struct DesktopOptions {
  WindowOptions window;
  FontPaths fonts = fontPathsFromEnvironment();
  bool audio = true;                     // false: never open a sound device
  std::filesystem::path dataFolder;      // the device's data folder
  std::string linkOpener = "xdg-open";   // program that opens links
  // Multisampling of the scene: kAutoSamples picks by the GL renderer
  // (FrameTarget::autoSamples); 0 or 1 = off; more = that many, at most the driver's.
  int samples = FrameTarget::kAutoSamples;
};

// Whole-frame times as the window's main loop measured them (for --stats).
struct FrameStats {
  std::vector<float> frameMs;  // whole frames, milliseconds
  // The main thread's CPU time of each frame (ms): unlike the whole frame, it
  // leaves out waiting for the renderer's threads and for cores on a busy machine.
  std::vector<float> mainCpuMs;
  float medianMs() const;
  float percentileMs(float p) const;
  static float medianOf(std::vector<float> ms);
  // CPU time the calling thread has used so far (s).
  static double threadCpuSeconds();
};

class DesktopBackend final : public EngineSystem {
 public:
  // Opens the window, the fonts and (optionally) sound; nullptr with `error`
  // naming what is missing. No sound device is not an error: it runs silent.
  static std::unique_ptr<DesktopBackend> open(const DesktopOptions& options, std::string& error);
  ~DesktopBackend() override;
  DesktopBackend(const DesktopBackend&) = delete;
  DesktopBackend& operator=(const DesktopBackend&) = delete;

  // Becomes `engine`'s input and render stage, device and Mixer service.
  void attach(Engine& engine);
  // Undoes attach (before the run's engine goes away).
  void detach(Engine& engine);

  // EngineSystem: SDL events into the engine's input; drawing and showing the frame.
  void input(Engine& engine) override;
  void render(Engine& engine) override;

  // Draws the current state of `engine` into the back buffer now and writes
  // it as PNG (the frame is not shown). False with the reason logged.
  bool capture(Engine& engine, const std::filesystem::path& file);
  // The image of what `engine` looks like now (tests probe its pixels).
  RgbaImage snapshot(Engine& engine);

  // The user closed the window (or game code asked the device to quit).
  bool closeRequested() const { return closeRequested_ || device_->quitRequested(); }
  void clearCloseRequest() { closeRequested_ = false; }
  // Pumps SDL events when no engine frame runs (while minimised, between script lines).
  void pumpEvents(Engine* engine);

  // Screen size the UI is laid out for: the back buffer, or its last
  // non-empty size while minimised.
  glm::ivec2 screenSize() const { return screenSize_; }
  // Multisampling of the scene from the next frame on (clamped to what the
  // driver offers; below 2 = off), and the samples a pixel the last frame had.
  void setSamples(int samples) { frame_.request(samples); }
  int samples() const { return frame_.samples(); }
  // Minimised (by the window's flags or its last window event): frames go on, nothing is drawn.
  bool minimized() const { return minimized_ || window_->minimized(); }

  Window& window() { return *window_; }
  DesktopDevice& device() { return *device_; }
  SdlMixer& mixer() { return mixer_; }
  TextRenderer& text() { return *text_; }
  QuadBatch& quads() { return quads_; }
  GpuTextures& textures() { return textures_; }
  GpuMeshes& meshes() { return meshes_; }
  InputMapper& inputMapper() { return mapper_; }
  FrameStats& stats() { return stats_; }
  // Draw calls made so far: scene meshes, sprites and particles; UI and overlays.
  uint64_t sceneDrawCalls() const;
  // Triangle corners of scene meshes sent so far, into the view and into the shadow map.
  uint64_t sceneViewCorners() const;
  uint64_t sceneShadowCorners() const;
  uint64_t uiDrawCalls() const { return quads_.drawCalls(); }
  // What start-up found about sound and controllers, for the log.
  const std::string& startNotes() const { return startNotes_; }

 private:
  DesktopBackend() = default;
  void handle(const SDL_Event& e, Engine* engine);
  void draw(Engine& engine, bool readSize);
  void drawActivityIndicator(double seconds);
  void followTextInput(Engine& engine);
  // Reads the window's sizes again (after events that may change them).
  void refreshSize();
  // The UI layout and the cameras' aspect follow the drawable's size.
  void followSize(Engine& engine);
  void log(const std::string& line) const;

  std::unique_ptr<Window> window_;
  std::unique_ptr<FontSet> fonts_;
  std::unique_ptr<TextRenderer> text_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  std::unique_ptr<DesktopDevice> device_;
  QuadBatch quads_;
  FrameTarget frame_;
  GpuTextures textures_;
  GpuMeshes meshes_;
  SdlMixer mixer_;
  InputMapper mapper_;
  FrameStats stats_;
  std::string startNotes_;
  glm::ivec2 screenSize_{Window::kReferenceWidth, Window::kReferenceHeight};
  glm::ivec2 drawable_{0, 0}, windowSize_{0, 0};  // as last read from the window
  Engine* attached_ = nullptr;
  Device* previousDevice_ = nullptr;
  Mixer* previousMixer_ = nullptr;
  bool closeRequested_ = false;
  bool textInput_ = false;
  bool minimized_ = false;  // SDL text input is on while a UI input field has focus
};

}  // namespace rh
