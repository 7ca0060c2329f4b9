// A small catalogue of invented advertisers and the pixel icons made for them.
#include "engine/services/ad_creative.h"

#include <cmath>

namespace hw::ads {
namespace {

struct Advertiser {
  const char* name;
  const char* product;
  const char* body;
  const char* callToAction;
  std::uint32_t colour;
  int shape;  // what the icon shows: 0 circle, 1 diamond, 2 ring, 3 square
};

constexpr Advertiser kCatalogue[] = {
    {"Pebble Games", "Pebble Puzzles", "Slide smooth pebbles into patterns.", "Install", 0x3a7bd5ff,
     0},
    {"Sunny Farm Co.", "Sunny Farm", "Grow carrots, feed the goats.", "Play now", 0xf2a93bff, 1},
    {"Blue Whale Books", "Ocean Stories", "Bedtime stories from under the sea.", "Read more",
     0x1f9e9aff, 2},
    {"Kite & Co.", "Kite Runner Skies", "Fly kites over windy hills.", "Install", 0xd9534fff, 3},
    {"Maple Music", "Little Drums", "Tap along to happy beats.", "Open", 0x8e5bd6ff, 0},
    {"Crumb Bakery", "Cookie Shop", "Bake, decorate and sell cookies.", "Get it", 0x6fb04aff, 1},
};

constexpr std::uint32_t kWhite = 0xffffffff;

// An icon of `size` pixels: a rounded square of the ad's colour holding a white shape.
Pixels icon(std::uint32_t colour, int shape, int size) {
  Pixels p{size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size * size), 0)};
  const float c = (size - 1) / 2.f, corner = size * 0.2f, half = size / 2.f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = std::fabs(x - c), dy = std::fabs(y - c);
      // Outside the rounded corners stays transparent.
      float ox = dx - (half - corner), oy = dy - (half - corner);
      if (ox > 0 && oy > 0 && ox * ox + oy * oy > corner * corner) continue;
      float r = std::sqrt(dx * dx + dy * dy) / half;
      bool mark = false;
      switch (shape) {
        case 0:
          mark = r < 0.5f;
          break;
        case 1:
          mark = (dx + dy) / half < 0.6f;
          break;
        case 2:
          mark = r < 0.6f && r > 0.35f;
          break;
        default:
          mark = dx / half < 0.4f && dy / half < 0.4f;
      }
      p.rgba[static_cast<std::size_t>(y * size + x)] = mark ? kWhite : colour;
    }
  return p;
}

// The small "ad choices" mark: a pale square with a blue triangle pointing right.
Pixels adChoicesMark(int size) {
  Pixels p{size, size,
           std::vector<std::uint32_t>(static_cast<std::size_t>(size * size), 0xe8f0fbff)};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = static_cast<float>(x) / size, v = std::fabs(y - (size - 1) / 2.f) / size;
      if (u > 0.25f && u < 0.8f && v < (0.8f - u) * 0.75f)
        p.rgba[static_cast<std::size_t>(y * size + x)] = 0x2d6cdfff;
    }
  return p;
}

}  // namespace

std::size_t testCreativeCount() {
  return std::size(kCatalogue);
}

AdCreative testCreative(AdFormat format, std::uint64_t pick) {
  const std::size_t index = static_cast<std::size_t>(pick % std::size(kCatalogue));
  const Advertiser& a = kCatalogue[index];
  AdCreative c;
  c.headline = std::string("Test Ad: ") + a.product;
  c.body = a.body;
  c.callToAction = a.callToAction;
  c.advertiser = a.name;
  c.colour = a.colour;
  c.clickUrl =
      std::string("https://example.com/test-ads/") + toString(format) + "/" + std::to_string(index);
  // Made once each and shared, so a renderer uploads every picture once.
  static std::vector<Texture> icons;
  if (icons.empty())
    for (std::size_t i = 0; i < std::size(kCatalogue); ++i)
      icons.push_back(Texture::generated("test-ad-icon-" + std::to_string(i),
                                         icon(kCatalogue[i].colour, kCatalogue[i].shape, 96)));
  static const Texture choices = Texture::generated("test-ad-choices", adChoicesMark(24));
  c.icon = icons[index];
  c.adChoicesLogo = choices;
  return c;
}

}  // namespace hw::ads
