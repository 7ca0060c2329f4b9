// The window loop: SDL video, events, the fixed-step clock, drawing and pacing.
//
//   start video, open the window, give the render system a window backend
//   first frame: load the first scene (it must load), draw it
//   each displayed frame: handle events (input to the input system; quit, F11; focus loss
//     and going to the background pause the game clock and the audio), run the fixed steps
//     the real clock owes, draw once, wait for the display
//   write the --screenshot, hand back the null backend, close the window
#include "app/window_loop.h"

#include <SDL.h>

#include "app/frame_clock.h"
#include "app/runtime.h"
#include "app/window_events.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/render/raster_cache.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_backend.h"

namespace hw {
Video::Video(RendererChoice renderer) {
  // Set before video starts (hints are read on other threads once the audio device opens on
  // its own): X11 decides how to present software frames when it makes the window's surface
  // (with acceleration, through Mesa: ~95 MiB and ~100 ms more).
  if (renderer == RendererChoice::Software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  if (!ok_) log::error(std::string("cannot start video: ") + SDL_GetError());
}

Video::~Video() {
  if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

namespace {

double displayPeriod(SDL_Window* window) {
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(window);
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
    return 1.0 / mode.refresh_rate;
  return FixedStepClock::kStep;
}

class WindowLoop {
 public:
  WindowLoop(Runtime& runtime, const RunOptions& options)
      : runtime_(runtime), world_(runtime.world()), options_(options) {}

  int run();

 private:
  bool open();
  void close();
  void handleEvent(const SDL_Event& e);
  void setPaused(bool paused);
  bool limitReached() const;
  void pace(Uint64 frameStart);
  ScreenSize screenSize() const;

  Runtime& runtime_;
  World& world_;
  const RunOptions& options_;
  SDL_Window* window_ = nullptr;
  RenderSystem* render_ = nullptr;
  InputSystem* input_ = nullptr;
  bool vsync_ = false;
  bool closed_ = false;
  bool paused_ = false;
  std::int64_t frames_ = 0;
  FixedStepClock clock_;
};

bool WindowLoop::open() {
  bool accelerated = options_.renderer == RendererChoice::Accelerated;
  window_ = SDL_CreateWindow("Hearthwood", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                             runtime_.config().screenWidth, runtime_.config().screenHeight,
                             SDL_WINDOW_RESIZABLE);
  if (!window_) {
    log::error(std::string("cannot open the window: ") + SDL_GetError());
    return false;
  }
  auto backend = SdlBackend::forWindow(
      window_, Content(runtime_.config().contentDir, runtime_.config().contentOverlays),
      accelerated,
      /*vsync=*/true);
  if (!backend) return false;
  // Backgrounds drawn once are read back on later launches instead of rasterised again.
  backend->sprites().useCache(RasterCache::folderFor(runtime_.config().dataDir));
  vsync_ = backend->presentsWithVsync();
  // Only an accelerated renderer loses its presented pixels; keep a copy for --screenshot
  // and the script's screenshot steps.
  bool screenshots = !options_.screenshot.empty() || !options_.script.empty();
  backend->keepLastFrame(screenshots && !backend->isSoftware());
  render_ = world_.system<RenderSystem>();
  if (!render_) {
    log::error("cannot draw: no render system");
    return false;
  }
  render_->setBackend(std::move(backend));
  render_->setDrawEachFrame(false);
  input_ = world_.system<InputSystem>();
  if (input_) input_->setScreenSize(screenSize());
  return true;
}

void WindowLoop::close() {
  if (render_) {
    render_->setBackend(nullptr);
    render_->setDrawEachFrame(true);
  }
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

ScreenSize WindowLoop::screenSize() const {
  PixelSize size = render_->backend().outputSize();
  return {size.w, size.h};
}

void WindowLoop::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  // The time away is not caught up on return.
  clock_.reset();
  if (auto* audio = world_.system<Audio>()) {
    if (paused)
      audio->pauseAll();
    else
      audio->resumeAll();
  }
}

void WindowLoop::handleEvent(const SDL_Event& e) {
  if (input_ && !paused_ && feedInput(*input_, e, screenSize())) return;
  if (auto pause = pauseChange(e)) return setPaused(*pause);
  switch (e.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && input_)
        input_->setScreenSize(screenSize());
      break;
    case SDL_KEYDOWN:
      if (e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) {
        bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      }
      break;
    default:
      break;
  }
}

bool WindowLoop::limitReached() const {
  if (options_.frames) return frames_ >= *options_.frames;
  if (options_.seconds) return world_.time().unscaledTime + 1e-9 >= *options_.seconds;
  return false;
}

void WindowLoop::pace(Uint64 frameStart) {
  if (vsync_ && !paused_) return;
  // Paused: a few frames a second keep the window painted without spinning.
  double period = paused_ ? 0.1 : displayPeriod(window_);
  double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) /
                 static_cast<double>(SDL_GetPerformanceFrequency());
  if (spent < period) SDL_Delay(static_cast<Uint32>((period - spent) * 1000));
}

int WindowLoop::run() {
  if (!open()) {
    close();
    return 1;
  }
  // The first frame loads the first scene, which must load.
  runtime_.frame();
  frames_ = 1;
  if (world_.sceneIndex() != options_.scene) {
    close();
    return 1;
  }
  render_->draw(world_);
  Uint64 last = SDL_GetPerformanceCounter();
  const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  while (!closed_ && !world_.quitRequested() && !limitReached()) {
    Uint64 frameStart = SDL_GetPerformanceCounter();
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
    if (closed_) break;
    Uint64 now = SDL_GetPerformanceCounter();
    double elapsed = static_cast<double>(now - last) / ticksPerSecond;
    last = now;
    int steps = paused_ ? 0 : clock_.advance(elapsed);
    for (int i = 0; i < steps && !world_.quitRequested() && !limitReached(); ++i) {
      runtime_.frame(static_cast<float>(FixedStepClock::kStep));
      ++frames_;
    }
    render_->draw(world_);
    pace(frameStart);
  }
  setPaused(false);
  int code = world_.quitRequested().value_or(0);
  if (!options_.screenshot.empty() && !render_->saveLastFrame(options_.screenshot) && code == 0)
    code = 1;
  close();
  return code;
}

}  // namespace

int runWindowed(Runtime& runtime, const RunOptions& options) {
  return WindowLoop(runtime, options).run();
}

}  // namespace hw
