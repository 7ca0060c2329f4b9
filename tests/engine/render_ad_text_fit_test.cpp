// Texts of the full-screen test ad stay inside their boxes on every screen shape: a title too
// long for one line at its size on a narrow screen is made smaller instead of wrapping into
// the icon above and the text below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/input/camera.h"
#include "engine/render/draw_services.h"
#include "engine/services/ad_layout.h"
#include "engine/services/simulated_ads.h"

namespace hw {
namespace {

// Lays text out as a font would, roughly: each character 0.55 em wide, lines broken at words
// to the wrap width, 1.2 em per line. It records the blocks drawn.
class MeasuringBackend final : public RenderBackend {
 public:
  struct Drawn {
    std::string text;
    float top, bottom, left, right;  // pixels
  };
  std::vector<Drawn> texts;

  bool drawsPictures() const override { return true; }
  PixelSize outputSize() const override { return {}; }
  void defineArt(std::string_view, const std::function<std::string()>&) override {}
  float spriteAspect(std::string_view) override { return 0; }
  Vec2 measureText(std::string_view text, int pixelSize, bool, int wrapPixels, TextAlign) override {
    const float word = pixelSize * 0.55f;
    float line = 0, widest = 0;
    int lines = 1;
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = text.find(' ', at);
      if (end == std::string_view::npos) end = text.size();
      float w = (end - at) * word, withSpace = line > 0 ? line + word + w : w;
      if (wrapPixels > 0 && line > 0 && withSpace > wrapPixels) {
        ++lines;
        line = w;
      } else {
        line = withSpace;
      }
      widest = std::max(widest, line);
      at = end + 1;
    }
    return {widest, lines * pixelSize * 1.2f};
  }
  void beginFrame(Color) override {}
  void drawImage(const ImageDraw&) override {}
  void drawText(const TextDraw& d) override {
    Drawn r{std::string(d.text), 1e9f, -1e9f, 1e9f, -1e9f};
    for (const Vertex& v : d.quad.vertices) {
      r.top = std::min(r.top, v.pos.y);
      r.bottom = std::max(r.bottom, v.pos.y);
      r.left = std::min(r.left, v.pos.x);
      r.right = std::max(r.right, v.pos.x);
    }
    texts.push_back(r);
  }
  std::optional<Picture> readFrame() override { return std::nullopt; }
  bool saveFrame(const std::string&) override { return false; }
  void present() override {}
  bool saveLastFrame(const std::string&) override { return false; }
};

TEST(AdTextFit, EveryTextOfAFullScreenAdStaysInItsBoxOnEveryScreenShape) {
  ads::AdOverlay overlay;
  overlay.fullScreen.emplace();
  ads::AdCreative& c = overlay.fullScreen->creative;
  c.headline = "Test Ad: Kite Runner Skies";
  c.body = "Fly a kite over the hills and through the clouds, higher every day";
  c.advertiser = "Hearthwood Test Studio";
  c.callToAction = "Install";
  const ScreenSize screens[] = {{1024, 768}, {1280, 720}, {2340, 1080}, {800, 600}};
  for (ScreenSize screen : screens) {
    SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height);
    MeasuringBackend backend;
    drawFullScreenAd(overlay, screen, backend);
    const float ppu = screen.height / 1080.f;
    ads::FullScreenLayout l = ads::fullScreenLayout({1080.f * screen.width / screen.height, 1080});
    struct Box {
      const std::string& text;
      Rect rect;
    };
    for (const Box& box :
         {Box{c.headline, l.headline}, Box{c.body, l.body}, Box{c.advertiser, l.advertiser}}) {
      auto drawn = std::find_if(backend.texts.begin(), backend.texts.end(),
                                [&](const auto& t) { return t.text == box.text; });
      ASSERT_NE(drawn, backend.texts.end()) << box.text;
      const float top = screen.height / 2.f - box.rect.max.y * ppu;
      const float bottom = screen.height / 2.f - box.rect.min.y * ppu;
      EXPECT_GE(drawn->top, top - 1) << box.text;
      EXPECT_LE(drawn->bottom, bottom + 1) << box.text;
      EXPECT_GE(drawn->left, screen.width / 2.f + box.rect.min.x * ppu - 1) << box.text;
      EXPECT_LE(drawn->right, screen.width / 2.f + box.rect.max.x * ppu + 1) << box.text;
    }
  }
}

}  // namespace
}  // namespace hw
