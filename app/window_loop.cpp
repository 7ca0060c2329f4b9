// The window loop: SDL video, events, the fixed-step clock, drawing and pacing.
//
//   start video, open the window, give the render system a window backend
//   first frame: load the first scene (it must load), draw it
//   each displayed frame: handle events (input to the input system; quit, F11; focus loss
//     and going to the background pause the game clock and the audio), run the fixed steps
//     the real clock owes, draw once, wait for the display; a frame held because its pictures
//     are still being made (the web) is not shown, and the clock waits for it: no steps run
//     until it has been shown, so nothing moves unseen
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

}  // namespace

class WindowLoop::Impl {
 public:
  Impl(Runtime& runtime, const RunOptions& options)
      : runtime_(runtime), world_(runtime.world()), options_(options) {}

  bool start();
  bool step();
  void pace(Uint64 frameStart);
  int finish(bool started, bool keepWindow);
  bool presented() const { return !held_; }
  double clock() const { return world_.time().unscaledTime; }

 private:
  bool open();
  void close(bool keepWindow = false);
  void handleEvent(const SDL_Event& e);
  void setPaused(bool paused);
  bool limitReached() const;
  ScreenSize screenSize() const;
  float pixelsPerPoint() const;

  Runtime& runtime_;
  World& world_;
  const RunOptions options_;  // a copy: on the web the loop outlives main's options
  SDL_Window* window_ = nullptr;
  RenderSystem* render_ = nullptr;
  InputSystem* input_ = nullptr;
  bool vsync_ = false;
  bool closed_ = false;
  bool paused_ = false;
  bool held_ = false;  // the last frame drawn was held, not shown
  std::int64_t frames_ = 0;
  FixedStepClock clock_;
  Uint64 last_ = 0;
};

bool WindowLoop::Impl::open() {
  bool accelerated = options_.renderer == RendererChoice::Accelerated;
  window_ = SDL_CreateWindow("Hearthwood", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                             runtime_.config().screenWidth, runtime_.config().screenHeight,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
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

void WindowLoop::Impl::close(bool keepWindow) {
  if (render_) {
    render_->setBackend(nullptr);
    render_->setDrawEachFrame(true);
  }
  if (window_ && !keepWindow) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

ScreenSize WindowLoop::Impl::screenSize() const {
  PixelSize size = render_->backend().outputSize();
  return {size.w, size.h};
}

void WindowLoop::Impl::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  // The time away is not caught up on return (on the web no frame runs while the page is
  // hidden, so the last frame's time is from before it went away).
  clock_.reset();
  last_ = SDL_GetPerformanceCounter();
  if (auto* audio = world_.system<Audio>()) {
    if (paused)
      audio->pauseAll();
    else
      audio->resumeAll();
  }
}

void WindowLoop::Impl::handleEvent(const SDL_Event& e) {
  if (input_ && !paused_ && feedInput(*input_, e, screenSize(), pixelsPerPoint())) return;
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

bool WindowLoop::Impl::limitReached() const {
  if (options_.frames) return frames_ >= *options_.frames;
  if (options_.seconds) return world_.time().unscaledTime + 1e-9 >= *options_.seconds;
  return false;
}

void WindowLoop::Impl::pace(Uint64 frameStart) {
  if (vsync_ && !paused_) return;
  // Paused: a few frames a second keep the window painted without spinning.
  double period = paused_ ? 0.1 : displayPeriod(window_);
  double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) /
                 static_cast<double>(SDL_GetPerformanceFrequency());
  if (spent < period) SDL_Delay(static_cast<Uint32>((period - spent) * 1000));
}

bool WindowLoop::Impl::start() {
  if (!open()) return false;
  // The first frame loads the first scene, which must load.
  runtime_.frame();
  frames_ = 1;
  if (world_.sceneIndex() != options_.scene) return false;
  held_ = !render_->draw(world_);
  last_ = SDL_GetPerformanceCounter();
  return true;
}

bool WindowLoop::Impl::step() {
  if (closed_ || world_.quitRequested() || limitReached()) return false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleEvent(e);
  if (closed_) return false;
  Uint64 now = SDL_GetPerformanceCounter();
  double elapsed =
      static_cast<double>(now - last_) / static_cast<double>(SDL_GetPerformanceFrequency());
  last_ = now;
  if (held_) clock_.reset();
  int steps = paused_ || held_ ? 0 : clock_.advance(elapsed);
  for (int i = 0; i < steps && !world_.quitRequested() && !limitReached(); ++i) {
    runtime_.frame(static_cast<float>(FixedStepClock::kStep));
    ++frames_;
  }
  held_ = !render_->draw(world_);
  return true;
}

int WindowLoop::Impl::finish(bool started, bool keepWindow) {
  if (!started) {
    close(keepWindow);
    return 1;
  }
  setPaused(false);
  int code = world_.quitRequested().value_or(0);
  if (!options_.screenshot.empty() && !render_->saveLastFrame(options_.screenshot) && code == 0)
    code = 1;
  close(keepWindow);
  return code;
}

float WindowLoop::Impl::pixelsPerPoint() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w > 0 ? static_cast<float>(screenSize().width) / static_cast<float>(w) : 1.f;
}

WindowLoop::WindowLoop(Runtime& runtime, const RunOptions& options)
    : impl_(std::make_unique<Impl>(runtime, options)) {}
WindowLoop::~WindowLoop() = default;
bool WindowLoop::start() {
  started_ = impl_->start();
  return started_;
}
bool WindowLoop::step() {
  return impl_->step();
}
bool WindowLoop::presented() const {
  return impl_->presented();
}
void WindowLoop::pace(std::uint64_t frameStart) {
  impl_->pace(frameStart);
}
double WindowLoop::clock() const {
  return impl_->clock();
}
int WindowLoop::finish(bool keepWindow) {
  return impl_->finish(started_, keepWindow);
}

}  // namespace hw
