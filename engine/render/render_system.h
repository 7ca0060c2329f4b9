// Draws the world each frame through a backend: sprites, then the UI, then what engine
// services show on top (test ads, the rate dialog); writes screenshots.
//
// Headless worlds get the null backend and draw nothing until a picture is wanted (a
// screenshot); the window runtime hands it a window backend and draws once per displayed
// frame instead of in every fixed step.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/system.h"
#include "engine/device/content.h"
#include "engine/engine_config.h"
#include "engine/render/render_backend.h"
#include "engine/render/view.h"

namespace hw {

class RenderSystem : public System {
 public:
  // `offscreen`: the size of the picture drawOffscreen() draws into (headless runs), with
  // `renderer`.
  explicit RenderSystem(Content content, PixelSize offscreen = {1280, 720},
                        RendererChoice renderer = RendererChoice::Software);
  ~RenderSystem() override;

  RenderBackend& backend() { return *backend_; }
  // Replaces the backend (null: the null backend); the old one is destroyed now.
  void setBackend(std::unique_ptr<RenderBackend> backend);
  // Switches a headless world to drawing into a picture (the headless screen size): in memory
  // with the software renderer, in a GPU texture of a hidden window with the accelerated one;
  // false (logged) when it cannot. Does nothing when it already draws pictures.
  bool drawOffscreen();

  // Whether the world's render step draws (headless); off while a window loop calls draw().
  void setDrawEachFrame(bool each) { drawEachFrame_ = each; }
  void render(World& world) override;
  // Draws one frame, writes the screenshots asked for, presents; false when the frame is held
  // instead (some picture is still being made: the last frame stays on screen and the
  // screenshots wait for the next frame).
  bool draw(World& world);

  // A PNG of the next frame drawn (during a frame: this one, before it is presented).
  // False (logged) when no picture can be made.
  bool requestScreenshot(std::string path);
  // A PNG of the last frame presented; false (logged) when there is none.
  bool saveLastFrame(const std::string& path);

  // What the main camera shows, at the output size.
  ScreenView view(const World& world) const;
  Color clearColor = {0xa5 / 255.f, 0xdd / 255.f, 0xf6 / 255.f, 1};  // the palette's sky
  std::uint64_t framesDrawn() const { return framesDrawn_; }         // presented

  // With HW_MARK_FIRST_FRAME set in the environment, "first frame presented" is logged right
  // after the first present: the start-up benchmark times the process up to that line.
  static constexpr const char* kFirstFrameLine = "first frame presented";

 private:
  Content content_;
  PixelSize offscreenSize_;
  RendererChoice renderer_;
  std::unique_ptr<RenderBackend> backend_;
  bool drawEachFrame_ = true;
  std::vector<std::string> pendingShots_;
  std::uint64_t framesDrawn_ = 0;
  bool markFirstFrame_ = false;
};

// The screenshot service the script player and tools use; found with world.system<T>().
class Screenshotter : public System {
 public:
  explicit Screenshotter(RenderSystem& render) : render_(render) {}
  // Writes a PNG of this frame as it is drawn (before presenting); false (logged) when no
  // picture can be made. Headless worlds start drawing offscreen for it.
  bool screenshot(const std::string& path) { return render_.requestScreenshot(path); }

 private:
  RenderSystem& render_;
};

}  // namespace hw
