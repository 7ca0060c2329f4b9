// Banner and full-screen ad placement in screen units.
#include "engine/services/ad_layout.h"

#include <algorithm>

namespace hw::ads {

Rect bannerRect(AdSize size, AdPosition position, Vec2 screenSize) {
  const float heightDp = screenSize.y / kUnitsPerDp;
  float w, h;
  if (size.fullWidth) {
    w = screenSize.x;
    h = (heightDp <= 400 ? 32.f : heightDp <= 720 ? 50.f : 90.f) * kUnitsPerDp;
  } else {
    w = static_cast<float>(size.width) * kUnitsPerDp;
    h = static_cast<float>(size.height) * kUnitsPerDp;
  }
  const float left = -screenSize.x / 2 + w / 2, right = screenSize.x / 2 - w / 2;
  const float top = screenSize.y / 2 - h / 2, bottom = -screenSize.y / 2 + h / 2;
  Vec2 c;
  switch (position) {
    case AdPosition::Top:
      c = {0, top};
      break;
    case AdPosition::Bottom:
      c = {0, bottom};
      break;
    case AdPosition::TopLeft:
      c = {left, top};
      break;
    case AdPosition::TopRight:
      c = {right, top};
      break;
    case AdPosition::BottomLeft:
      c = {left, bottom};
      break;
    case AdPosition::BottomRight:
      c = {right, bottom};
      break;
    case AdPosition::Center:
      c = {0, 0};
      break;
  }
  return Rect::centred(c, {w, h});
}

FullScreenLayout fullScreenLayout(Vec2 screenSize) {
  const float halfW = screenSize.x / 2, halfH = screenSize.y / 2;
  FullScreenLayout l;
  l.screen = Rect::centred({0, 0}, screenSize);
  // As big as any touch area of the game: a child who opens an ad can always close it.
  l.closeButton = Rect::centred({halfW - 100, halfH - 100}, {160, 160});
  l.testLabel = Rect::centred({-halfW + 220, halfH - 70}, {380, 80});
  l.icon = Rect::centred({0, 210}, {260, 260});
  // Narrower on a tablet, so the card around the texts stays clear of the close box.
  const float textWidth = std::min(1200.f, screenSize.x - 560);
  l.headline = Rect::centred({0, 20}, {textWidth, 90});
  l.body = Rect::centred({0, -70}, {textWidth, 60});
  l.advertiser = Rect::centred({0, -140}, {textWidth, 50});
  l.callToAction = Rect::centred({0, -300}, {520, 130});
  return l;
}

}  // namespace hw::ads
