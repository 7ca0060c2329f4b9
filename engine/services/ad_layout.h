// Where the simulated network's ads sit on screen, shared by drawing and tap handling.
//
// Screen units: the reference layout's units (1080 across the screen's height) with the
// origin at the screen's centre, y up, whatever the camera does.
#pragma once

#include "engine/core/math.h"
#include "engine/services/ad_types.h"
#include "engine/ui/rect.h"

namespace hw::ads {

// A phone in landscape is about 480 dp high: 1080 units / 480 dp.
inline constexpr float kUnitsPerDp = 2.25f;

// A banner's rectangle: fixed sizes in dp; a smart banner spans the width and is 32, 50 or
// 90 dp high for screens up to 400, up to 720 and above 720 dp high.
Rect bannerRect(AdSize size, AdPosition position, Vec2 screenSize);

// A full-screen test ad: the whole screen, a close box (160 units) at the top right, the ad's icon,
// headline, body and advertiser in the middle, a call-to-action button below, and a
// "Test Ad" label at the top left (where a rewarded ad also shows its countdown).
struct FullScreenLayout {
  Rect screen, closeButton, testLabel, icon, headline, body, advertiser, callToAction;
};
FullScreenLayout fullScreenLayout(Vec2 screenSize);

}  // namespace hw::ads
