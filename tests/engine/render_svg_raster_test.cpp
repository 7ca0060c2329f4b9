// Large sprites are rasterised in bands on several threads: the root element's size is read
// right, a band narrows the viewBox to its rows, and the joined picture is the one drawn
// whole, without seams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/device/content.h"
#include "engine/render/sdl_backend.h"
#include "engine/render/svg_raster.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define HW_LEAK_CHECK 1
#endif

namespace hw {
namespace {

TEST(SvgFrame, TheRootElementsSizeAndViewBox) {
  struct Case {
    const char* what;
    const char* svg;
    std::optional<SvgFrame> expected;
  };
  const Case cases[] = {
      {"size and viewBox",
       R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 400 200">)",
       SvgFrame{200, 100, 0, 0, 400, 200}},
      {"px units, commas in the viewBox", R"(<svg width="20px" height='10px' viewBox="5,5,20,10">)",
       SvgFrame{20, 10, 5, 5, 20, 10}},
      {"viewBox only", R"(<svg viewBox="0 0 64 32">)", SvgFrame{64, 32, 0, 0, 64, 32}},
      {"size only", R"(<svg width="30" height="40">)", SvgFrame{30, 40, 0, 0, 30, 40}},
      {"after a comment and a declaration",
       "<?xml version=\"1.0\"?>\n<!-- a <svgish> note -->\n<svg width=\"8\" height=\"4\">",
       SvgFrame{8, 4, 0, 0, 8, 4}},
      {"percent sizes are not cut", R"(<svg width="100%" height="100%" viewBox="0 0 1 1">)",
       std::nullopt},
      {"no size at all", R"(<svg xmlns="http://www.w3.org/2000/svg">)", std::nullopt},
      {"not an SVG", "<html></html>", std::nullopt},
  };
  for (const Case& c : cases) {
    auto got = svgFrame(c.svg);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
    if (!got) continue;
    EXPECT_FLOAT_EQ(got->width, c.expected->width) << c.what;
    EXPECT_FLOAT_EQ(got->height, c.expected->height) << c.what;
    EXPECT_FLOAT_EQ(got->viewX, c.expected->viewX) << c.what;
    EXPECT_FLOAT_EQ(got->viewY, c.expected->viewY) << c.what;
    EXPECT_FLOAT_EQ(got->viewW, c.expected->viewW) << c.what;
    EXPECT_FLOAT_EQ(got->viewH, c.expected->viewH) << c.what;
  }
}

TEST(SvgBand, NarrowsTheViewBoxToTheBandsRows) {
  const std::string svg =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 400 200"><rect width="400" height="200"/></svg>)";
  auto frame = svgFrame(svg);
  ASSERT_TRUE(frame);
  // At scale 2 the picture is 400 × 200 pixels; rows 50..150 are viewBox y 50..150.
  auto band = svgBand(svg, *frame, 2, 50, 150);
  ASSERT_TRUE(band);
  EXPECT_NE(band->find(R"(viewBox="0 50 400 100")"), std::string::npos) << *band;
  EXPECT_NE(band->find(R"(height="50")"), std::string::npos) << *band;
  EXPECT_NE(band->find("<rect width=\"400\" height=\"200\"/>"), std::string::npos)
      << "the content is untouched";
  EXPECT_EQ(svgFrame(*band)->viewH, 100);
  // A size letterboxed against its viewBox cannot be cut.
  auto squashed = svgFrame(R"(<svg width="100" height="100" viewBox="0 0 400 200">)");
  EXPECT_FALSE(
      svgBand("<svg width=\"100\" height=\"100\" viewBox=\"0 0 400 200\">", *squashed, 1, 0, 10));
}

// Pixels of `a` and `b` that look different (premultiplied by alpha, beyond rounding): in
// all, and in the worst row.
struct Difference {
  std::size_t pixels = 0;
  int worstRow = -1, worstRowPixels = 0;
};

Difference compare(const Picture& a, const Picture& b) {
  Difference d;
  for (int y = 0; y < a.height; ++y) {
    int row = 0;
    for (int x = 0; x < a.width; ++x) {
      std::uint32_t p = a.at(x, y), q = b.at(x, y);
      int pa = p & 255, qa = q & 255;
      bool differs = std::abs(pa - qa) > 8;
      for (int shift = 8; shift < 32 && !differs; shift += 8)
        differs = std::abs(static_cast<int>(p >> shift & 255) * pa -
                           static_cast<int>(q >> shift & 255) * qa) > 8 * 255;
      row += differs;
    }
    d.pixels += row;
    if (row > d.worstRowPixels) d.worstRowPixels = row, d.worstRow = y;
  }
  return d;
}

// Thin stripes across (optionally with a slanted line and a circle on top): a band off by a
// row, or cut at the wrong place, shows everywhere.
std::string stripes(bool withCurves) {
  std::string svg =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="600" height="1000" viewBox="0 0 300 500">)";
  for (int y = 0; y < 500; y += 5)
    svg += "<rect x=\"0\" y=\"" + std::to_string(y) + "\" width=\"300\" height=\"2.5\" fill=\"" +
           (y % 10 ? "#2040e0" : "#e03030") + "\"/>";
  if (withCurves)
    svg += R"(<path d="M0 0 L300 500" stroke="#000000" stroke-width="3"/>)"
           R"(<circle cx="150" cy="250" r="120" fill="#20b040" fill-opacity="0.5"/>)";
  return svg + "</svg>";
}

// SDL_image leaks what it parsed of a picture of size 0 (a size not above 0, not a number, or
// none given); such a picture is refused before it gets there.
TEST(SvgRaster, APictureWithoutASizeAbove0IsRefusedAndLeavesNothingBehind) {
  test::LogCapture log(true);
  const std::string cases[] = {
      R"(<svg width="-760" height="-560" viewBox="0 0 -760 -560"><rect width="9" height="9"/></svg>)",
      R"(<svg width="-760" height="560"><rect width="9" height="9"/></svg>)",
      R"(<svg viewBox="0 0 0 560"><rect width="9" height="9"/></svg>)",
      R"(<svg width="0px" height="40"><rect width="9" height="9"/></svg>)",
      R"(<svg width="abc" height="40"><rect width="9" height="9"/></svg>)",
      R"(<svg viewBox="0 0 wide tall"><rect width="9" height="9"/></svg>)",
      "<svg >",                                                          // no size, nothing drawn
      R"(<svg width="3 height="2"><rect width="9" height="9"/></svg>)",  // a broken tag
      R"(<svg width="9" height="9" style="width:0"><rect width="9" height="9"/></svg>)",
      R"(<svg width="9" height="9"><svg width="-1"/><rect width="9" height="9"/></svg>)",
      std::string("<svg \0 viewBox=\"0 0 2 2\">", 25),  // nanosvg stops at the NUL
  };
  test::TempFolder content;
  std::filesystem::create_directories(content / "assets/sprites");
  for (const std::string& svg : cases) {
    SCOPED_TRACE(svg);
    EXPECT_FALSE(rasteriseSvgPicture(svg, 380, 280, 4).has_value());
    // The game's path: the sprite's shape, then its texture (the missing sign).
    test::TempFolder::write(content / "assets/sprites/bad.svg", svg);
    auto backend = SdlBackend::offscreen(Content(content.path().string()), 64, 64);
    ASSERT_TRUE(backend);
    (void)backend->spriteAspect("bad");
    EXPECT_NE(backend->sprites().get("bad", 380, 280), nullptr);
  }
#ifdef HW_LEAK_CHECK
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
  EXPECT_TRUE(rasteriseSvgPicture(
                  R"(<svg width="38" height="28"><rect width="9" height="9"/></svg>)", 38, 28, 1)
                  .has_value());
}

TEST(BandedRaster, StraightEdgesAcrossJoinPixelForPixel) {
  // Even the colour nanosvg gives transparent pixels from their neighbours: bands overlap.
  const std::string svg = stripes(false);
  auto whole = rasteriseSvgPicture(svg, 600, 1000, 1);
  auto banded = rasteriseSvgPicture(svg, 600, 1000, 8);
  ASSERT_TRUE(whole && banded);
  ASSERT_EQ(banded->width, whole->width);
  ASSERT_EQ(banded->height, whole->height);
  std::size_t off = 0;
  int firstOff = -1;
  for (std::size_t i = 0; i < whole->rgba.size(); ++i)
    if (whole->rgba[i] != banded->rgba[i] && off++ == 0) firstOff = static_cast<int>(i);
  EXPECT_EQ(off, 0u) << "first at row " << firstOff / 600;
}

TEST(BandedRaster, SlantedEdgesAndCurvesJoinWithinAPixel) {
  // nanosvg steps slanted edges in fixed point from the top of what it draws, so a band,
  // starting afresh, may move such an edge by part of a pixel: a few pixels per row, no more.
  const std::string svg = stripes(true);
  auto whole = rasteriseSvgPicture(svg, 600, 1000, 1);
  auto banded = rasteriseSvgPicture(svg, 600, 1000, 8);
  ASSERT_TRUE(whole && banded);
  ASSERT_EQ(banded->height, whole->height);
  Difference d = compare(*whole, *banded);
  EXPECT_LT(d.worstRowPixels, whole->width / 20) << "a seam at row " << d.worstRow;
  EXPECT_LT(d.pixels, whole->rgba.size() / 50);
}

TEST(BandedRaster, TheJoinedPictureIsTheOneDrawnWhole) {
  // The home background: many overlapping shapes, curves and soft edges across every band.
  auto svg = Content(HW_SOURCE_DIR).read("assets/sprites/bg_home.svg");
  ASSERT_TRUE(svg);
  auto whole = rasteriseSvgPicture(*svg, 1600, 720, 1);
  auto banded = rasteriseSvgPicture(*svg, 1600, 720, 8);
  ASSERT_TRUE(whole && banded);
  ASSERT_EQ(banded->width, whole->width);
  ASSERT_EQ(banded->height, whole->height);
  // Rows differing anywhere by more than rounding would be a seam.
  Difference d = compare(*whole, *banded);
  EXPECT_LT(d.pixels, whole->rgba.size() / 1000) << "pixels that differ";
  EXPECT_LT(d.worstRowPixels, whole->width / 20) << "a seam at row " << d.worstRow;
}

}  // namespace
}  // namespace hw
