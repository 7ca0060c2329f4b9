// What engine services show over the game: the simulated network's test ads (banners, and
// full-screen interstitial, rewarded and app-open ads with a close box) and the rate dialog.
// Native ads are the game's own panel (raw images and texts), drawn with the UI.
//
// Positions come from the services' layouts (ad_layout.h, ratePromptLayout) in screen units:
// 1080 across the screen's height, origin at the centre, whatever the camera does.
#pragma once

#include "engine/render/render_backend.h"

namespace hw {

class World;
struct ScreenSize;
namespace ads {
struct AdOverlay;
}
class RatePrompt;

// Banners, then the rate dialog, then a full-screen ad on top.
void drawServices(const World& world, const ScreenSize& screen, RenderBackend& backend);

void drawBanners(const ads::AdOverlay& overlay, const ScreenSize& screen, RenderBackend& backend);
void drawFullScreenAd(const ads::AdOverlay& overlay, const ScreenSize& screen,
                      RenderBackend& backend);
// Each button's label stays this part of the button's height clear of either end.
inline constexpr float kLabelMargin = 0.2f;
void drawRateDialog(const RatePrompt& prompt, const ScreenSize& screen, RenderBackend& backend);

}  // namespace hw
