// Test ads and the rate dialog, painted from the services' layouts with the palette's art.
#include "engine/render/draw_services.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/world.h"
#include "engine/render/builtin_art.h"
#include "engine/render/draw_scene.h"
#include "engine/render/view.h"
#include "engine/services/ad_layout.h"
#include "engine/services/rate_prompt.h"
#include "engine/services/simulated_ads.h"
#include "engine/ui/geometry.h"

namespace hw {
namespace {

// Screen units: the reference layout's height across the screen's height.
constexpr float kUnitsHigh = 1080;
// How far a text too big for its box shrinks, in steps of its size.
constexpr float kSmallestText = 0.4f;
constexpr float kTextStep = 0.05f;

// Takes red from the top byte and alpha from the lowest: 0xFF8000FF gives red 1, green 128/255
// (about 0.5), blue 0 and alpha 1. Shifts bind tighter than &, so each byte is moved down before
// it is masked.
Color rgba(std::uint32_t v) {
  return {(v >> 24 & 255) / 255.f, (v >> 16 & 255) / 255.f, (v >> 8 & 255) / 255.f,
          (v & 255) / 255.f};
}

// Paints rectangles of screen units.
class Painter {
 public:
  // The backend is held by reference, so a painter must not outlive it; each draw function below
  // makes its own for one call.
  Painter(const ScreenSize& screen, RenderBackend& backend)
      : view_{View{{0, 0, -10}, kUnitsHigh}, screen}, backend_(backend) {}

  // The width follows the screen's shape: 1920x1080 and 1280x720 both give 1920 units across.
  // Multiplying by the float constant first keeps the division out of integers, and the max keeps
  // a zero height from dividing by zero.
  Vec2 screenUnits() const {
    return {kUnitsHigh * view_.screen.width / std::max(1, view_.screen.height), kUnitsHigh};
  }

  void solid(const Rect& r, Color c) {
    ImageDraw d;
    d.solid = true;
    d.mesh = toScreen(rectMesh(r), view_);
    d.tint = c;
    backend_.drawImage(d);
  }
  void sprite(std::string_view name, const Rect& r, Color tint = {1, 1, 1, 1}) {
    ImageDraw d;
    d.sprite = name;
    d.mesh = toScreen(rectMesh(r), view_);
    d.wholeSize = r.size() * view_.pixelsPerUnit();
    d.tint = tint;
    backend_.drawImage(d);
  }
  // Art made in code for exactly this rectangle's shape, named by `key` and the shape.
  void art(const std::string& key, const Rect& r, const std::function<std::string()>& svg,
           Color tint = {1, 1, 1, 1}) {
    char shape[48];
    std::snprintf(shape, sizeof shape, ":%.0fx%.0f", r.width(), r.height());
    std::string name = "@" + key + shape;
    backend_.defineArt(name, svg);
    sprite(name, r, tint);
  }
  void texture(const Texture& t, const Rect& r) {
    if (t.empty()) return;
    ImageDraw d;
    d.sprite = t.name;
    d.pixels = t.pixels;
    d.mesh = toScreen(rectMesh(r), view_);
    d.wholeSize = r.size() * view_.pixelsPerUnit();
    d.tint = {1, 1, 1, 1};
    backend_.drawImage(d);
  }
  // The largest size up to `size` at which `s` takes one line of at most `width` units (text
  // widths do not follow the size exactly, so it is measured again after each shrink).
  float fittingSize(std::string_view s, float size, float width, bool bold) {
    const float ppu = view_.pixelsPerUnit();
    for (int tries = 0; tries < 8; ++tries) {
      const int pixels = static_cast<int>(std::lround(size * ppu));
      if (pixels < 1) break;
      const float w = backend_.measureText(s, pixels, bold, 0, TextAlign::Center).x / ppu;
      if (w <= width) break;
      size *= width / w * 0.97f;
    }
    return size;
  }
  // Text of `size` units high lines, wrapped in the rectangle and centred up and down in it.
  // Text that would wrap past the rectangle's height (a long title on a narrow screen) is made
  // smaller until it fits, down to kSmallestText of its size.
  void text(std::string_view s, const Rect& r, float size, Color c, bool bold = false,
            TextAlign align = TextAlign::Center) {
    if (s.empty()) return;
    float ppu = view_.pixelsPerUnit();
    TextDraw d;
    d.text = s;
    d.bold = bold;
    d.wrapPixels = static_cast<int>(std::lround(r.width() * ppu));
    d.align = align;
    Vec2 measured;
    for (float scale = 1; scale >= kSmallestText; scale -= kTextStep) {
      d.pixelSize = static_cast<int>(std::lround(size * scale * ppu));
      if (d.pixelSize < 1) return;
      measured = backend_.measureText(d.text, d.pixelSize, bold, d.wrapPixels, align);
      if (measured.y <= r.height() * ppu + 0.5f && measured.x <= d.wrapPixels + 0.5f) break;
    }
    if (measured.x <= 0) return;
    d.quad = toScreen(rectMesh(placeText(r, measured * (1 / ppu), align)), view_);
    d.tint = c;
    backend_.drawText(d);
  }

 private:
  ScreenView view_;
  RenderBackend& backend_;
};

// `by` must stay under half the shorter side, or min passes max.
Rect inset(const Rect& r, float by) {
  return {{r.min.x + by, r.min.y + by}, {r.max.x - by, r.max.y - by}};
}

// A call-to-action pill in the ad's colour with its words in white.
void callToAction(Painter& p, const Rect& r, const ads::AdCreative& c) {
  // White art tinted with the ad's colour; its grey lip comes out a darker shade of it.
  p.art(
      "pill", r,
      [&] {
        // Radius and lip scale with the height, so pills keep their look at any size: 60 units
        // high gives a radius of 27 and a lip of 6. With the colour left to the tint, ads of
        // different colours share the art.
        return art::panelSvg(r.width(), r.height(), r.height() * 0.45f, r.height() * 0.1f,
                             "#ffffff", "#b8bcc4");
      },
      rgba(c.colour));
  p.text(c.callToAction, inset(r, r.height() * 0.12f), r.height() * 0.42f, {1, 1, 1, 1}, true);
}

// The yellow "Ad" / "Test Ad" badge every test ad carries.
void badge(Painter& p, const Rect& r, std::string_view words) {
  p.sprite("ad_badge", r);
  p.text(words, r, r.height() * 0.55f, art::hex(art::palette::outline), true);
}

}  // namespace

// Each banner is laid out inwards from both ends, icon and badge from the left and the button from
// the right; the headline gets what remains. Y grows upwards, so max.y is the top edge.
void drawBanners(const ads::AdOverlay& overlay, const ScreenSize& screen, RenderBackend& backend) {
  Painter p(screen, backend);
  for (const auto& b : overlay.banners) {
    Rect r = ads::bannerRect(b.size, b.position, p.screenUnits());
    // Padding is 12% of the height but at least 6 units: 100 high gives 12, 40 high gives 6
    // instead of 4.8.
    float h = r.height(), pad = std::max(6.f, h * 0.12f);
    p.solid(r, {1, 1, 1, 1});
    p.solid({r.min, {r.max.x, r.min.y + 3}}, art::hex(art::palette::greyLight));
    p.solid({{r.min.x, r.max.y - 3}, r.max}, rgba(b.creative.colour));
    // A square filling the height between the pads, capped at a quarter of the width so a tall,
    // narrow banner keeps room for words: 300 by 250 gives 75, not 190.
    float icon = std::min(h - 2 * pad, r.width() * 0.25f);
    Rect iconRect{{r.min.x + pad, r.centre().y - icon / 2},
                  {r.min.x + pad + icon, r.centre().y + icon / 2}};
    p.texture(b.creative.icon, iconRect);
    Rect badgeRect{{iconRect.max.x + pad, r.max.y - pad - h * 0.3f},
                   {iconRect.max.x + pad + h * 0.55f, r.max.y - pad}};
    badge(p, badgeRect, "Ad");
    float ctaW = std::min(h * 3.2f, r.width() * 0.3f);
    Rect cta{{r.max.x - pad - ctaW, r.centre().y - h * 0.3f},
             {r.max.x - pad, r.centre().y + h * 0.3f}};
    callToAction(p, cta, b.creative);
    // Needs the badge and button placed first. In a banner 728 by 100 the words start 167 units
    // from the left and end at 485.6, leaving 318.6 to wrap in.
    Rect words{{badgeRect.max.x + pad, r.min.y + pad}, {cta.min.x - pad, r.max.y - pad}};
    p.text(b.creative.headline, words, std::min(h * 0.3f, 40.f), art::hex(art::palette::outline),
           true, TextAlign::Left);
  }
}

void drawFullScreenAd(const ads::AdOverlay& overlay, const ScreenSize& screen,
                      RenderBackend& backend) {
  if (!overlay.fullScreen) return;
  const auto& ad = *overlay.fullScreen;
  const ads::AdCreative& c = ad.creative;
  Painter p(screen, backend);
  ads::FullScreenLayout l = ads::fullScreenLayout(p.screenUnits());
  // The ad's colour behind a white card holding the ad.
  p.solid(l.screen, rgba(c.colour));
  p.solid(l.screen, {0, 0, 0, 0.15f});
  // The card is derived from what it holds: the headline sets its sides, the icon its top and the
  // button its bottom, so a layout change moves it along.
  Rect card{{l.headline.min.x - 80, l.callToAction.min.y - 70},
            {l.headline.max.x + 80, l.icon.max.y + 70}};
  p.art("ad-card", card, [&] {
    return art::panelSvg(card.width(), card.height(), 48, 16, "#ffffff", art::palette::greyLight);
  });
  p.texture(c.icon, l.icon);
  const Color ink = art::hex(art::palette::outline), soft = art::hex(art::palette::greyDark);
  p.text(c.headline, l.headline, 64, ink, true);
  p.text(c.body, l.body, 40, soft);
  p.text(c.advertiser, l.advertiser, 34, art::hex(art::palette::grey));
  callToAction(p, l.callToAction, c);
  p.sprite("ad_close", l.closeButton);
  badge(p, l.testLabel, "Test Ad");
  // Rounding the seconds up means 0.3 s left still reads "1 s"; 0 shows only once no time remains.
  if (ad.rewarded) {
    char line[64];
    if (ad.rewardEarned)
      std::snprintf(line, sizeof line, "Reward earned");
    else
      std::snprintf(line, sizeof line, "Reward in %d s",
                    static_cast<int>(std::ceil(ad.rewardInSeconds)));
    Rect below{{l.testLabel.min.x, l.testLabel.min.y - 70},
               {l.testLabel.max.x, l.testLabel.min.y - 10}};
    p.art(
        "reward-band", below,
        [&] {
          // Half the height as radius gives round ends, and with no lip and both colours white the
          // tint paints the whole band evenly.
          return art::panelSvg(below.width(), below.height(), below.height() / 2, 0, "#ffffff",
                               "#ffffff");
        },
        art::hex(art::palette::outline));
    p.text(line, below, 40, {1, 1, 1, 1}, true);
  }
}

void drawRateDialog(const RatePrompt& prompt, const ScreenSize& screen, RenderBackend& backend) {
  if (!prompt.isShowing()) return;
  Painter p(screen, backend);
  RatePromptLayout l = ratePromptLayout(p.screenUnits());
  const RatePromptSettings& s = prompt.settings();
  namespace pal = art::palette;
  p.solid(l.dim, {0, 0, 0, 0.45f});
  p.art("rate-panel", l.panel, [&] {
    return art::panelSvg(l.panel.width(), l.panel.height(), 56, 22, pal::cream, pal::paper,
                         pal::outline, 10);
  });
  // Three stars sitting on the panel's top edge: what the dialog is about, at a glance.
  const float top = l.panel.max.y;
  const float sizes[3] = {100, 130, 100}, xs[3] = {-120, 0, 120}, lift[3] = {0, 20, 0};
  for (int i = 0; i < 3; ++i) {
    Rect star = Rect::centred({xs[i], top + lift[i]}, {sizes[i], sizes[i]});
    p.art("rate-star", star, [] { return art::colouredStarSvg(pal::yellow, pal::orange); });
  }
  p.text(s.title, l.title, 62, art::hex(pal::outline), true);
  p.text(s.message, l.message, 40, art::hex(pal::greyDark));
  struct Button {
    const Rect& rect;
    const std::string& label;
    std::string_view face, lip;
  };
  const Button buttons[] = {{l.rate, s.rateLabel, pal::green, pal::greenDark},
                            {l.later, s.laterLabel, pal::blue, pal::blueDark},
                            {l.decline, s.declineLabel, pal::grey, pal::greyDark}};
  for (const Button& b : buttons) {
    std::string key = "rate-button-" + std::string(b.face.substr(1));
    p.art(key, b.rect, [&] {
      return art::panelSvg(b.rect.width(), b.rect.height(), b.rect.height() * 0.45f,
                           b.rect.height() * 0.1f, b.face, b.lip, pal::outline, 6);
    });
    Rect face{{b.rect.min.x, b.rect.min.y + b.rect.height() * 0.1f}, b.rect.max};
    // As big as the button's height allows, on one line clear of the rounded ends: a label
    // never touches its button's edge, on any screen and in any settings file's words.
    const float margin = b.rect.height() * kLabelMargin;
    Rect label{{face.min.x + margin, face.min.y}, {face.max.x - margin, face.max.y}};
    const float size = p.fittingSize(b.label, b.rect.height() * 0.4f, label.width(), true);
    p.text(b.label, label, size, {1, 1, 1, 1}, true);
  }
}

// The overlay is fetched once, so banners and full-screen ad show the same state. Without a
// simulated network it stays default-made and only the dialog can appear.
void drawServices(const World& world, const ScreenSize& screen, RenderBackend& backend) {
  auto* ads = ads::simulatedAds(world);
  ads::AdOverlay overlay;
  if (ads) overlay = ads->overlay();
  drawBanners(overlay, screen, backend);
  if (auto* prompt = world.system<RatePrompt>()) drawRateDialog(*prompt, screen, backend);
  drawFullScreenAd(overlay, screen, backend);
}

}  // namespace hw
