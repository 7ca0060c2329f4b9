// Meshes the renderer draws: fills (partial rectangles and radial fans), flips, aspect
// fitting, world placement and text placement.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/geometry.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/transform2d.h"

namespace hw {
namespace {

// Twice the signed area of the triangle o, a, b, positive when the corners run counter-clockwise
// with y up: (0,0), (1,0), (0,1) gives 1.
float cross(Vec2 o, Vec2 a, Vec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Taking the absolute value makes the winding irrelevant. Overlapping triangles are counted twice,
// so a mesh that covers a spot more than once shows up as too large an area.
float area(const Mesh& m) {
  float sum = 0;
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3)
    sum += std::abs(cross(m.vertices[m.indices[i]].pos, m.vertices[m.indices[i + 1]].pos,
                          m.vertices[m.indices[i + 2]].pos)) /
           2;
  return sum;
}

// A point is inside a triangle when the three cross products do not have mixed signs, which works
// for either winding. A zero means the point lies on an edge line and does not rule it out, so
// test points are best kept off the edges.
bool covers(const Mesh& m, Vec2 p) {
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    Vec2 a = m.vertices[m.indices[i]].pos, b = m.vertices[m.indices[i + 1]].pos,
         c = m.vertices[m.indices[i + 2]].pos;
    float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    if (!(neg && pos)) return true;
  }
  return false;
}

Rect bounds(const Mesh& m, bool uv) {
  // Starts inside out, so the first vertex sets both corners. A mesh without vertices returns this
  // inverted rectangle, which cannot match an expected one.
  Rect r{{1e9f, 1e9f}, {-1e9f, -1e9f}};
  for (const Vertex& v : m.vertices) {
    Vec2 p = uv ? v.uv : v.pos;
    r.min = {std::min(r.min.x, p.x), std::min(r.min.y, p.y)};
    r.max = {std::max(r.max.x, p.x), std::max(r.max.y, p.y)};
  }
  return r;
}

// The ASSERTs leave only this helper, not the test that called it. A negative index is caught too,
// since the cast turns it into a huge value.
void expectWellFormed(const Mesh& m) {
  ASSERT_EQ(m.indices.size() % 3, 0u);
  for (int i : m.indices) ASSERT_LT(static_cast<std::size_t>(i), m.vertices.size());
}

void expectNear(Rect a, Rect b, const char* what) {
  EXPECT_NEAR(a.min.x, b.min.x, 1e-4) << what;
  EXPECT_NEAR(a.min.y, b.min.y, 1e-4) << what;
  EXPECT_NEAR(a.max.x, b.max.x, 1e-4) << what;
  EXPECT_NEAR(a.max.y, b.max.y, 1e-4) << what;
}

// 100 wide, 20 high and centred on the origin, so the full area is 2000 and a quarter of the width
// is 25.
const Rect kBar{{-50, -10}, {50, 10}};

TEST(LinearFill, ShowsAndCropsTheFilledPart) {
  struct Case {
    const char* what;
    FillMethod method;
    int origin;
    float amount;
    Rect shown, uv;  // uv: 0..1 across the image, top-left origin
  };
  // Positions have y up while texture coordinates run down from the top, so filling the bottom
  // half shows v from 0.5 to 1. For the left quarter, x runs from -50 to -50 + 0.25 × 100 = -25
  // and u from 0 to 0.25; the image is cropped, not squeezed.
  const Case cases[] = {
      {"left, a quarter",
       FillMethod::Horizontal,
       0,
       0.25f,
       {{-50, -10}, {-25, 10}},
       {{0, 0}, {0.25f, 1}}},
      {"right, a quarter",
       FillMethod::Horizontal,
       1,
       0.25f,
       {{25, -10}, {50, 10}},
       {{0.75f, 0}, {1, 1}}},
      {"bottom, half", FillMethod::Vertical, 0, 0.5f, {{-50, -10}, {50, 0}}, {{0, 0.5f}, {1, 1}}},
      {"top, half", FillMethod::Vertical, 1, 0.5f, {{-50, 0}, {50, 10}}, {{0, 0}, {1, 0.5f}}},
      {"over full", FillMethod::Horizontal, 0, 1.5f, kBar, {{0, 0}, {1, 1}}},
  };
  for (const Case& c : cases) {
    Mesh m = filledMesh(kBar, c.method, c.origin, true, c.amount);
    expectWellFormed(m);
    expectNear(bounds(m, false), c.shown, c.what);
    expectNear(bounds(m, true), c.uv, c.what);
    EXPECT_NEAR(area(m), c.shown.width() * c.shown.height(), 1e-3) << c.what;
  }
  // Nothing to show gives an empty mesh rather than triangles without area, and a negative amount
  // counts as zero.
  EXPECT_TRUE(filledMesh(kBar, FillMethod::Horizontal, 0, true, 0).empty());
  EXPECT_TRUE(filledMesh(kBar, FillMethod::Vertical, 0, true, -1).empty());
  EXPECT_TRUE(filledMesh(kBar, FillMethod::Radial360, 0, true, 0).empty());
}

TEST(RadialFill, SweepsFromTheOriginInTheChosenDirection) {
  struct Case {
    const char* what;
    int origin;
    bool clockwise;
    float amount;
    float areaShare;
    std::vector<Vec2> inside, outside;  // in the unit square [-1, 1]²
  };
  // The origins are 0 bottom, 1 right, 2 top and 3 left. Clockwise from the bottom goes towards
  // the left, so a quarter covers the lower-left quadrant. An amount of 0.125 is 45 degrees and
  // ends exactly at the corner, leaving one triangle where y is further from the centre than x.
  const Case cases[] = {
      {"bottom, clockwise, quarter",
       0,
       true,
       0.25f,
       0.25f,
       {{-0.5f, -0.5f}},
       {{0.5f, -0.5f}, {-0.5f, 0.5f}}},
      {"bottom, counter-clockwise, quarter",
       0,
       false,
       0.25f,
       0.25f,
       {{0.5f, -0.5f}},
       {{-0.5f, -0.5f}}},
      {"top, clockwise, quarter", 2, true, 0.25f, 0.25f, {{0.5f, 0.5f}}, {{-0.5f, 0.5f}}},
      {"right, clockwise, half", 1, true, 0.5f, 0.5f, {{0, -0.5f}, {-0.9f, -0.1f}}, {{0, 0.5f}}},
      {"left, clockwise, half", 3, true, 0.5f, 0.5f, {{0, 0.5f}}, {{0, -0.5f}}},
      {"bottom, clockwise, to the corner",
       0,
       true,
       0.125f,
       0.125f,
       {{-0.3f, -0.8f}},
       {{-0.8f, -0.3f}, {0.3f, -0.8f}}},
      {"bottom, clockwise, three quarters",
       0,
       true,
       0.75f,
       0.75f,
       {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}},
       {{0.5f, -0.5f}}},
      {"full", 1, false, 1, 1, {{0.9f, 0.9f}, {-0.9f, -0.9f}, {0.9f, -0.1f}}, {}},
  };
  const Rect square{{-1, -1}, {1, 1}};
  for (const Case& c : cases) {
    Mesh m = filledMesh(square, FillMethod::Radial360, c.origin, c.clockwise, c.amount);
    expectWellFormed(m);
    // The square measures 2 by 2, so its whole area is 4 and a quarter sweep has an area of 1.
    EXPECT_NEAR(area(m), 4 * c.areaShare, 1e-4) << c.what;
    for (Vec2 p : c.inside) EXPECT_TRUE(covers(m, p)) << c.what << " at " << p.x << "," << p.y;
    for (Vec2 p : c.outside) EXPECT_FALSE(covers(m, p)) << c.what << " at " << p.x << "," << p.y;
    // Ties the texture to the place for every vertex, including those where the sweep cuts an
    // edge: x from -1 to 1 maps to u from 0 to 1, and y = 1, the top, maps to v = 0.
    for (const Vertex& v : m.vertices) {
      EXPECT_NEAR(v.uv.x, (v.pos.x + 1) / 2, 1e-5) << c.what;
      EXPECT_NEAR(v.uv.y, (1 - v.pos.y) / 2, 1e-5) << c.what;
    }
  }
}

// The sweep is measured as an angle from the centre. 90 degrees from the bottom axis reaches the
// left axis whatever the proportions, so the area is 2000 / 4 = 500.
TEST(RadialFill, AQuarterOfAWideRectangleIsOneQuadrant) {
  Mesh m = filledMesh(kBar, FillMethod::Radial360, 0, true, 0.25f);
  EXPECT_NEAR(area(m), 100 * 20 / 4.f, 1e-2);
  EXPECT_TRUE(covers(m, {-45, -8}));
  EXPECT_FALSE(covers(m, {-45, 8}));
}

TEST(RectMeshes, FlipsMirrorTheImageNotThePlace) {
  Mesh plain = rectMesh(kBar), flipped = rectMesh(kBar, true, true);
  ASSERT_EQ(plain.vertices.size(), 4u);
  expectNear(bounds(flipped, false), kBar, "place");
  // Vertex 0 is the bottom-left corner: image bottom-left normally, top-right when flipped.
  EXPECT_EQ(plain.vertices[0].uv, (Vec2{0, 1}));
  EXPECT_EQ(flipped.vertices[0].uv, (Vec2{1, 0}));
  EXPECT_NEAR(area(plain), 2000, 1e-3);

  World w;
  auto* s = w.createObject("Log")->addComponent<SpriteRenderer>();
  s->size = {40, 20};
  s->flipX = true;
  Mesh sm = spriteMesh(*s);
  // A 40 by 20 sprite centred on its origin starts at (-20, -10). Only flipX is set, so u changes
  // from 0 to 1 while v stays at 1.
  EXPECT_EQ(sm.vertices[0].pos, (Vec2{-20, -10}));
  EXPECT_EQ(sm.vertices[0].uv, (Vec2{1, 1}));
}

TEST(AspectFit, LargestCentredRectangleOfTheAspect) {
  struct Case {
    Rect in;
    float aspect;
    Rect out;
  };
  // The limiting side is kept and the other follows from aspect = width / height. In 200 by 100,
  // aspect 4 gives a height of 200 / 4 = 50, centred from 25 to 75. An aspect of 0 or NaN has no
  // usable ratio and returns the rectangle as it is.
  const Case cases[] = {
      {{{0, 0}, {200, 100}}, 1, {{50, 0}, {150, 100}}},
      {{{0, 0}, {200, 100}}, 4, {{0, 25}, {200, 75}}},
      {{{-10, -40}, {10, 40}}, 0.5f, {{-10, -20}, {10, 20}}},
      {{{0, 0}, {200, 100}}, 0, {{0, 0}, {200, 100}}},
      {{{0, 0}, {200, 100}}, NAN, {{0, 0}, {200, 100}}},
  };
  for (const Case& c : cases) expectNear(fitAspect(c.in, c.aspect), c.out, "fit");
}

TEST(ImageMeshes, FollowTypeFillAndAspect) {
  World w;
  auto* img = w.createObject("Bar")->addComponent<Image>();
  img->size = {200, 100};
  img->setFillAmount(0.5f);
  EXPECT_NEAR(area(imageMesh(*img)), 20000, 1e-2) << "Simple ignores the fill amount";
  img->imageType = ImageType::Filled;
  EXPECT_NEAR(area(imageMesh(*img)), 10000, 1e-2);
  img->imageType = ImageType::Simple;
  img->preserveAspect = true;
  // The second argument is the sprite's aspect. With 1, the 200 by 100 image shrinks to 100 by 100
  // about its centre; without it, preserveAspect has nothing to work with and the full rectangle
  // is drawn.
  expectNear(bounds(imageMesh(*img, 1), false), {{-50, -50}, {50, 50}}, "square sprite");
  expectNear(bounds(imageMesh(*img), false), {{-100, -50}, {100, 50}}, "aspect unknown");
  // The pivot is the point of the rectangle that lies on the local origin, so (0, 0) moves the
  // lower-left corner there.
  img->pivot = {0, 0};
  expectNear(bounds(graphicMesh(*img), false), {{0, 0}, {200, 100}}, "pivot");
}

TEST(WorldMeshes, FollowTheObjectTransform) {
  World w;
  Object* parent = w.createObject("P");
  parent->setLocalPosition({100, 0, 0});
  parent->setLocalScale({2, 2, 1});
  Object* o = w.createObject("O", parent);
  o->setLocalRotation({0, 0, 90});
  Mesh m = worldMesh(rectMesh({{0, 0}, {10, 5}}), *o);
  // Local (10, 0) turns to (0, 10), scales to (0, 20), moves to (100, 20).
  EXPECT_NEAR(m.vertices[1].pos.x, 100, 1e-4);
  EXPECT_NEAR(m.vertices[1].pos.y, 20, 1e-4);
  EXPECT_EQ(m.vertices[1].uv, (Vec2{1, 1})) << "texture coordinates stay local";

  // Half a turn about y sends local x = 10 to -10; the parent's scale makes it -20 and its
  // position 100 - 20 = 80. The way back has to undo the same steps in reverse.
  o->setLocalRotation({0, 180, 0});
  Vec2 mirrored = localToWorld2D(*o, {10, 0});
  EXPECT_NEAR(mirrored.x, 80, 1e-4);
  auto back = worldToLocal2D(*o, mirrored);
  ASSERT_TRUE(back);
  EXPECT_NEAR(back->x, 10, 1e-4);
  // A quarter turn about y squeezes the x axis to nothing in the plane, so the 2D mapping has no
  // inverse and the result is empty.
  o->setLocalRotation({0, 90, 0});
  EXPECT_FALSE(worldToLocal2D(*o, {100, 0})) << "edge-on: nothing maps back";
}

TEST(TextPlacement, AlignsAcrossAndCentresUpAndDown) {
  const Rect box{{-100, -20}, {100, 20}};
  const Vec2 text{60, 30};
  struct Case {
    TextAlign align;
    float minX;
  };
  // The text is 60 wide in a box from -100 to 100: centred it starts at -30, and right-aligned at
  // 100 - 60 = 40. Vertically it is centred whatever the alignment, so a height of 30 starts at
  // -15.
  for (Case c :
       {Case{TextAlign::Left, -100}, Case{TextAlign::Center, -30}, Case{TextAlign::Right, 40}}) {
    Rect r = placeText(box, text, c.align);
    EXPECT_FLOAT_EQ(r.min.x, c.minX);
    EXPECT_FLOAT_EQ(r.width(), 60);
    EXPECT_FLOAT_EQ(r.min.y, -15);
  }
  // Text wider than the box keeps its size and its centre, so 300 units start at -150, 50 beyond
  // the left edge.
  EXPECT_FLOAT_EQ(placeText(box, {300, 10}, TextAlign::Center).min.x, -150) << "overflows";
}

}  // namespace
}  // namespace hw
