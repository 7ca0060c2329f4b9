// What the render system asks of a drawing backend: textured triangle meshes and text in
// pixels, a frame to present and to capture. The SDL backend draws; the null backend does
// nothing (headless runs and tests that need no pictures).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/picture.h"
#include "engine/ui/geometry.h"
#include "engine/ui/text.h"
#include "engine/ui/texture.h"

namespace hw {

// A rectangle in whole pixels (origin top-left); clips are given in these.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// One image: a mesh in pixels (origin top-left, y down) with texture coordinates 0..1 of the
// whole image. `wholeSize` is the size in pixels the whole image covers on screen, which is
// the size a sprite is rasterised at (a half-filled bar still rasterises the whole bar).
struct ImageDraw {
  std::string_view sprite;               // sprite or built-in art name ("@white")
  std::shared_ptr<const Pixels> pixels;  // run-time pixels instead of a sprite
  bool solid = false;                    // no texture: the mesh in the plain tint
  Mesh mesh;
  Vec2 wholeSize;
  Color tint;
  std::optional<PixelRect> clip;
};

// One text, already laid out: `quad` is the 4-vertex mesh of the text block as measured.
struct TextDraw {
  std::string_view text;
  int pixelSize = 32;  // the font's em size in pixels
  bool bold = false;
  int wrapPixels = 0;  // lines break at this width (0: only at line breaks)
  TextAlign align = TextAlign::Center;
  Mesh quad;
  Color tint;
  std::optional<PixelRect> clip;
};

struct PixelSize {
  int w = 0, h = 0;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // False for the null backend: the render system then does no work at all.
  virtual bool drawsPictures() const = 0;
  virtual PixelSize outputSize() const = 0;
  // Names art made in code, drawn later by name like a sprite; `svg` runs only when the name
  // is new.
  virtual void defineArt(std::string_view name, const std::function<std::string()>& svg) = 0;
  // The sprite's width:height (for preserveAspect); 0 when unknown.
  virtual float spriteAspect(std::string_view sprite) = 0;
  // The size in pixels the text takes when drawn so; zero for nothing to draw.
  virtual Vec2 measureText(std::string_view text, int pixelSize, bool bold, int wrapPixels,
                           TextAlign align) = 0;
  virtual void beginFrame(Color clear) = 0;
  virtual void drawImage(const ImageDraw& draw) = 0;
  virtual void drawText(const TextDraw& draw) = 0;
  // Makes what the frame drawn so far needs, within the frame's budget for that; false when
  // some picture is still being made. Such a frame is not to be shown (or read): the last one
  // stays on screen, and the same frame is drawn again next time.
  virtual bool frameReady() { return true; }
  // The frame drawn so far (call before present); none when nothing is drawn.
  virtual std::optional<Picture> readFrame() = 0;
  // Writes the frame drawn so far as a PNG; false (logged) when it cannot.
  virtual bool saveFrame(const std::string& path) = 0;
  virtual void present() = 0;
  // Writes the last presented frame as a PNG (see keepLastFrame); false (logged) when none.
  virtual bool saveLastFrame(const std::string& path) = 0;
  // Keep what it takes to write the last presented frame, so that saveLastFrame works on
  // backends whose presented pixels cannot be read back.
  virtual void keepLastFrame(bool) {}
};

class NullRenderBackend final : public RenderBackend {
 public:
  bool drawsPictures() const override { return false; }
  PixelSize outputSize() const override { return {}; }
  void defineArt(std::string_view, const std::function<std::string()>&) override {}
  float spriteAspect(std::string_view) override { return 0; }
  Vec2 measureText(std::string_view, int, bool, int, TextAlign) override { return {}; }
  void beginFrame(Color) override {}
  void drawImage(const ImageDraw&) override {}
  void drawText(const TextDraw&) override {}
  std::optional<Picture> readFrame() override { return std::nullopt; }
  bool saveFrame(const std::string&) override { return false; }
  void present() override {}
  bool saveLastFrame(const std::string&) override { return false; }
};

}  // namespace hw
