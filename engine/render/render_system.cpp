// The frame's drawing and the screenshot queue.
#include "engine/render/render_system.h"

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/draw_scene.h"
#include "engine/render/draw_services.h"
#include "engine/render/sdl_backend.h"

namespace hw {

// Takes each frame through one backend: clear, world, UI, services, a last UI pass, then the
// queued screenshots and the present. It starts on the null backend, where drawing returns at
// once, and a screenshot request then swaps in an offscreen one. Requested paths stay queued until
// a frame is ready to be saved.
RenderSystem::RenderSystem(Content content, PixelSize offscreen, RendererChoice renderer)
    : content_(std::move(content)),
      offscreenSize_(offscreen),
      renderer_(renderer),
      backend_(std::make_unique<NullRenderBackend>()),
      markFirstFrame_(std::getenv("HW_MARK_FIRST_FRAME") != nullptr) {}

RenderSystem::~RenderSystem() = default;

void RenderSystem::setBackend(std::unique_ptr<RenderBackend> backend) {
  // The old backend is gone before the new one moves in; null becomes the null backend, so the
  // other methods use backend_ unchecked.
  backend_.reset();
  backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

bool RenderSystem::drawOffscreen() {
  if (backend_->drawsPictures()) return true;
  auto offscreen =
      renderer_ == RendererChoice::Accelerated
          ? SdlBackend::offscreenAccelerated(content_, offscreenSize_.w, offscreenSize_.h)
          : SdlBackend::offscreen(content_, offscreenSize_.w, offscreenSize_.h);
  if (!offscreen) return false;
  setBackend(std::move(offscreen));
  return true;
}

ScreenView RenderSystem::view(const World& world) const {
  PixelSize size = backend_->outputSize();
  return {mainView(world), {size.w, size.h}};
}

void RenderSystem::render(World& world) {
  if (drawEachFrame_) draw(world);
}

bool RenderSystem::draw(World& world) {
  if (!backend_->drawsPictures()) return true;
  backend_->beginFrame(clearColor);
  ScreenView v = view(world);
  drawWorld(world, v, *backend_);
  drawUi(world, v, *backend_);
  drawServices(world, v.screen, *backend_);
  // Runs after the services, so what this pass draws lands on top of them.
  drawUi(world, v, *backend_, true);
  // A held frame leaves here with the queue untouched and framesDrawn_ unchanged.
  if (!backend_->frameReady()) return false;
  for (const std::string& path : pendingShots_)
    if (backend_->saveFrame(path)) log::info("screenshot written: " + path);
  // Paths that failed to save are dropped too, not retried.
  pendingShots_.clear();
  backend_->present();
  if (++framesDrawn_ == 1 && markFirstFrame_) log::info(kFirstFrameLine);
  return true;
}

bool RenderSystem::requestScreenshot(std::string path) {
  // Returns true at once when a window backend already draws, which then stays in place.
  if (!drawOffscreen()) {
    log::error("cannot write screenshot " + path + ": nothing can be drawn");
    return false;
  }
  pendingShots_.push_back(std::move(path));
  return true;
}

bool RenderSystem::saveLastFrame(const std::string& path) {
  bool ok = backend_->saveLastFrame(path);
  if (ok) log::info("screenshot written: " + path);
  return ok;
}

}  // namespace hw
