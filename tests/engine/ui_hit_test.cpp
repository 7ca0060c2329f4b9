// Hit tests of UI graphics: transforms, visibility, masks and the topmost button.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"

namespace hw {
namespace {

// Builds small object trees in a fresh World and checks which graphics a world point reaches. Each
// HitCase row places one Image under one parent, and GraphicHit asks both containsWorldPoint and
// hits about the row's point. The later tests start mostly from UiFixture and switch off, mask or
// cover graphics, so that hits and buttonAt can refuse a point that the rectangle itself contains.
// Rotations are in degrees, and sizes are local, before the scale of the object and its parent
// applies.
struct HitCase {
  const char* name;
  Vec3 parentPos, parentRot, parentScale;
  Vec3 pos, rot, scale;
  Vec2 size, pivot;
  Vec2 point;
  bool hit;
};

class GraphicHit : public ::testing::TestWithParam<HitCase> {};

// The tree has no mask and nothing is switched off, so hits has no ground to refuse a point and
// must agree with containsWorldPoint. The mask tests are where the two answers differ.
TEST_P(GraphicHit, FollowsTheWorldTransform) {
  const HitCase& c = GetParam();
  World w;
  Object* parent = w.createObject("Parent");
  parent->setLocalPosition(c.parentPos);
  parent->setLocalRotation(c.parentRot);
  parent->setLocalScale(c.parentScale);
  // The item's position, rotation and scale are local to the parent, so a nested row tests the
  // combined transform; rows with an identity parent test the item's own transform alone.
  Object* o = w.createObject("Item", parent);
  o->setLocalPosition(c.pos);
  o->setLocalRotation(c.rot);
  o->setLocalScale(c.scale);
  auto* img = o->addComponent<Image>();
  img->size = c.size;
  img->pivot = c.pivot;
  EXPECT_EQ(img->containsWorldPoint(c.point), c.hit) << c.name;
  EXPECT_EQ(img->hits(c.point), c.hit) << c.name;
}

// kZero means no move or no turn, kOne no scaling. With the kMid pivot the rectangle lies evenly
// around the object: 100 × 50 spans x -50..50 and y -25..25. The point (50, 25) is therefore
// exactly the corner and still counts as a hit, while x = 50.5 does not.
constexpr Vec3 kZero{0, 0, 0}, kOne{1, 1, 1};
constexpr Vec2 kMid{0.5f, 0.5f};

// The points sit close to the limits. A 100 square turned by 45° has its tip at 50·√2 ≈ 70.7, so
// (0, 69) hits, but (45, 45) lies 63.6 from the centre where the side is only 50 away. Scale 3
// widens the half width from 50 to 150, which takes in 140; scale 0.5 cuts it to 25, which leaves
// out 30. A pivot of x = 0 spans 0..100, and scale -1 turns that into -100..0, so -80 hits. A
// rectangle flattened to nothing is missed even at its centre.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraphicHit,
    ::testing::Values(
        HitCase{"centre", kZero, kZero, kOne, kZero, kZero, kOne, {100, 50}, kMid, {0, 0}, true},
        HitCase{
            "on the edge", kZero, kZero, kOne, kZero, kZero, kOne, {100, 50}, kMid, {50, 25}, true},
        HitCase{"just outside",
                kZero,
                kZero,
                kOne,
                kZero,
                kZero,
                kOne,
                {100, 50},
                kMid,
                {50.5f, 0},
                false},
        HitCase{"moved",
                kZero,
                kZero,
                kOne,
                {300, 200, 0},
                kZero,
                kOne,
                {100, 50},
                kMid,
                {340, 220},
                true},
        HitCase{"moved, old place misses",
                kZero,
                kZero,
                kOne,
                {300, 200, 0},
                kZero,
                kOne,
                {100, 50},
                kMid,
                {0, 0},
                false},
        // A 200 × 20 bar turned by 90° stands upright: tall and thin.
        HitCase{"turned: along the new long side",
                kZero,
                kZero,
                kOne,
                kZero,
                {0, 0, 90},
                kOne,
                {200, 20},
                kMid,
                {0, 90},
                true},
        HitCase{"turned: along the old long side",
                kZero,
                kZero,
                kOne,
                kZero,
                {0, 0, 90},
                kOne,
                {200, 20},
                kMid,
                {90, 0},
                false},
        HitCase{"turned 45: corner region cut off",
                kZero,
                kZero,
                kOne,
                kZero,
                {0, 0, 45},
                kOne,
                {100, 100},
                kMid,
                {45, 45},
                false},
        HitCase{"turned 45: diamond tip",
                kZero,
                kZero,
                kOne,
                kZero,
                {0, 0, 45},
                kOne,
                {100, 100},
                kMid,
                {0, 69},
                true},
        HitCase{"scaled up",
                kZero,
                kZero,
                kOne,
                kZero,
                kZero,
                {3, 1, 1},
                {100, 50},
                kMid,
                {140, 0},
                true},
        HitCase{"scaled down",
                kZero,
                kZero,
                kOne,
                kZero,
                kZero,
                {0.5f, 0.5f, 1},
                {100, 50},
                kMid,
                {30, 0},
                false},
        HitCase{"flattened to zero height",
                kZero,
                kZero,
                kOne,
                kZero,
                kZero,
                {1, 0, 0},
                {100, 50},
                kMid,
                {0, 0},
                false},
        HitCase{"mirrored by negative scale",
                kZero,
                kZero,
                kOne,
                kZero,
                kZero,
                {-1, 1, 1},
                {100, 50},
                {0, 0.5f},
                {-80, 0},
                true},
        HitCase{"pivot at the left edge",
                kZero,
                kZero,
                kOne,
                kZero,
                kZero,
                kOne,
                {100, 50},
                {0, 0.5f},
                {90, 0},
                true},
        HitCase{"pivot at the left edge, left side misses",
                kZero,
                kZero,
                kOne,
                kZero,
                kZero,
                kOne,
                {100, 50},
                {0, 0.5f},
                {-10, 0},
                false},
        // Parent at (500, 0) turned 90° and scaled 2: the child at local (100, 0) sits at
        // world (500, 200); its 40 × 10 rectangle becomes 20 wide, 80 tall there.
        HitCase{"nested: turned and scaled parent",
                {500, 0, 0},
                {0, 0, 90},
                {2, 2, 1},
                {100, 0, 0},
                kZero,
                kOne,
                {40, 10},
                kMid,
                {500, 238},
                true},
        HitCase{"nested: outside the turned width",
                {500, 0, 0},
                {0, 0, 90},
                {2, 2, 1},
                {100, 0, 0},
                kZero,
                kOne,
                {40, 10},
                kMid,
                {512, 200},
                false},
        // Turned about y: the width is foreshortened (cos 60° = 0.5), 90° leaves nothing,
        // 180° mirrors (a left pivot then reaches to the left).
        HitCase{"foreshortened by y rotation",
                kZero,
                kZero,
                kOne,
                kZero,
                {0, 60, 0},
                kOne,
                {100, 50},
                kMid,
                {30, 0},
                false},
        HitCase{"foreshortened, still inside",
                kZero,
                kZero,
                kOne,
                kZero,
                {0, 60, 0},
                kOne,
                {100, 50},
                kMid,
                {20, 0},
                true},
        HitCase{"edge-on by y rotation",
                kZero,
                kZero,
                kOne,
                kZero,
                {0, 90, 0},
                kOne,
                {100, 50},
                kMid,
                {0, 0},
                false},
        HitCase{"mirrored by y rotation",
                kZero,
                kZero,
                kOne,
                kZero,
                {0, 180, 0},
                kOne,
                {100, 50},
                {0, 0.5f},
                {-80, 0},
                true},
        HitCase{"foreshortened by x rotation",
                kZero,
                kZero,
                kOne,
                kZero,
                {60, 0, 0},
                kOne,
                {100, 50},
                kMid,
                {0, 20},
                false},
        HitCase{"nested: parent flattened",
                kZero,
                kZero,
                {1, 0, 1},
                kZero,
                kZero,
                kOne,
                {100, 50},
                kMid,
                {0, 0},
                false}),
    [](const auto& param) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so the row's
      // text is converted: "turned: along" becomes "turned__along". Two rows must still differ
      // after this, because duplicate test names are rejected.
      std::string n = param.param.name;
      // The cast to unsigned char matters, because std::isalnum is undefined for negative values
      // and a plain char can be negative.
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// Builds Canvas / Panel(Image) with a button image at the centre.
struct UiFixture {
  // Members are initialized in the order of declaration, and each one here uses an earlier one:
  // the world makes the canvas object, which becomes the button's parent. Reordering the fields
  // would use a pointer before it is set.
  World w;
  Object* canvasObj = w.createObject("Canvas");
  Canvas* canvas = canvasObj->addComponent<Canvas>();
  // Canvas and button both stay at their default position, so the tests can press at (0, 0) and
  // expect this button.
  Object* buttonObj = w.createObject("Button", canvasObj);
  Image* image = buttonObj->addComponent<Image>();
  Button* button = buttonObj->addComponent<Button>();
};

// Every case must silence the graphic for hits and for buttonAt alike, whether the switch sits on
// the image, on its object or on the canvas above it.
TEST(GraphicVisibility, HiddenGraphicsAreNotHit) {
  // The change is a plain function pointer; the lambdas in the table convert to it because they
  // capture nothing.
  struct Case {
    const char* name;
    void (*change)(UiFixture&);
  };
  const Case cases[] = {
      {"object inactive", [](UiFixture& f) { f.buttonObj->setActive(false); }},
      {"canvas object inactive", [](UiFixture& f) { f.canvasObj->setActive(false); }},
      {"image disabled", [](UiFixture& f) { f.image->setEnabled(false); }},
      {"canvas disabled", [](UiFixture& f) { f.canvas->setEnabled(false); }},
      {"not a raycast target", [](UiFixture& f) { f.image->raycastTarget = false; }},
  };
  for (const Case& c : cases) {
    // A new fixture for each case keeps one change from hiding the effect of the next.
    UiFixture f;
    // The button must be reachable before the change. Otherwise a case would pass merely because
    // nothing was ever hit.
    ASSERT_TRUE(f.image->hits({0, 0}));
    ASSERT_EQ(buttonAt(f.w, {0, 0}), f.button);
    c.change(f);
    EXPECT_FALSE(f.image->hits({0, 0})) << c.name;
    // The button's image is the only graphic in the tree, so once it is hidden nothing else can
    // take the press and the result is null.
    EXPECT_EQ(buttonAt(f.w, {0, 0}), nullptr) << c.name;
  }
}

// The inner canvas is a child of the outer one and a sibling of the button. Disabling it must
// reach down to its own image but neither up nor sideways.
TEST(GraphicVisibility, NestedCanvasDisabledHidesItsSubtreeOnly) {
  UiFixture f;
  Object* inner = f.w.createObject("Inner", f.canvasObj);
  auto* innerCanvas = inner->addComponent<Canvas>();
  auto* innerImage = f.w.createObject("Img", inner)->addComponent<Image>();
  innerCanvas->setEnabled(false);
  EXPECT_FALSE(innerImage->isVisible());
  EXPECT_TRUE(f.image->isVisible());
}

TEST(Masks, ClipHitsToTheMaskRectangle) {
  UiFixture f;
  // A 100 × 100 mask at the origin over a 300 wide image.
  auto* mask = f.canvasObj->addComponent<RectMask>();
  // The mask sits on the canvas object, an ancestor of the image, and spans -50..50. The image
  // spans x -150..150, so x = 40 is inside both and x = 120 is inside the image only.
  mask->size = {100, 100};
  f.image->size = {300, 40};
  EXPECT_TRUE(f.image->hits({40, 0}));
  EXPECT_TRUE(f.image->containsWorldPoint({120, 0}));
  EXPECT_FALSE(f.image->hits({120, 0})) << "inside the image, outside the mask";
  // The press follows the clipped answer of hits, not the bare rectangle test that succeeded two
  // checks earlier.
  EXPECT_EQ(buttonAt(f.w, {120, 0}), nullptr);

  // There are two separate ways out of a mask. The image is made maskable again before the mask is
  // disabled, so the last check depends on the disabled mask alone.
  f.image->maskable = false;
  EXPECT_TRUE(f.image->hits({120, 0})) << "an unmaskable image leaves the mask";
  f.image->maskable = true;
  mask->setEnabled(false);
  EXPECT_TRUE(f.image->hits({120, 0})) << "a disabled mask clips nothing";
}

TEST(Masks, NestedMasksIntersect) {
  World w;
  Object* outer = w.createObject("Outer");
  outer->addComponent<RectMask>()->size = {200, 200};  // -100..100
  Object* inner = w.createObject("Inner", outer);
  inner->setLocalPosition({80, 80, 0});
  inner->addComponent<RectMask>()->size = {100, 100};  // 30..130
  Object* leaf = w.createObject("Leaf", inner);
  auto* img = leaf->addComponent<Image>();
  // Centred at (80, 80), the image spans -420..580 on both axes. It contains every point tested
  // before the move, so the masks alone decide.
  img->size = {1000, 1000};

  auto clip = clipRectOf(*img);
  ASSERT_TRUE(clip.has_value());
  // The Rect is written as its min and max corners: -100..100 cut with 30..130 leaves 30..100 on
  // each axis.
  EXPECT_EQ(*clip, (Rect{{30, 30}, {100, 100}}));
  EXPECT_TRUE(img->hits({60, 60}));
  EXPECT_FALSE(img->hits({120, 60})) << "inside the inner mask, outside the outer";
  EXPECT_FALSE(img->hits({0, 0})) << "inside the outer mask, outside the inner";

  // The inner mask now spans 450..550, clear of the outer one. The image moves along and spans
  // 0..1000, so it still contains (100, 100), and the miss there comes from the clip.
  inner->setLocalPosition({500, 500, 0});
  clip = clipRectOf(*img);
  // An empty clip is still a value. It has to stay distinct from an absent one, since it hides
  // everything.
  ASSERT_TRUE(clip.has_value());
  EXPECT_TRUE(clip->empty()) << "masks that do not overlap show nothing";
  EXPECT_FALSE(img->hits({100, 100}));
}

TEST(Masks, TurnedMaskClipsToItsBounds) {
  World w;
  Object* m = w.createObject("Mask");
  m->setLocalRotation({0, 0, 45});
  m->setLocalScale({2, 2, 1});
  m->addComponent<RectMask>()->size = {100, 100};
  // worldRect is upright in world space, so for a turned mask it is the box around the turned
  // square and not the square itself.
  Rect r = m->getComponent<RectMask>()->worldRect();
  float half = 100 * std::sqrt(2.f);  // half the diagonal of a 200 square
  // Size 100 at scale 2 gives a side of 200, so the corners reach 100·√2 ≈ 141.4 from the centre.
  // The tolerance allows for float rounding in the rotation.
  EXPECT_NEAR(r.max.x, half, 1e-3);
  EXPECT_NEAR(r.min.y, -half, 1e-3);
}

TEST(ButtonAt, TopmostGraphicWinsAndBlocks) {
  UiFixture f;
  // A later sibling covers the button: it is drawn on top and takes the press.
  Object* cover = f.w.createObject("Cover", f.canvasObj);
  auto* coverImage = cover->addComponent<Image>();
  // The cover has no button of its own or above it. The press ends there and does not fall through
  // to the button underneath.
  EXPECT_EQ(buttonAt(f.w, {0, 0}), nullptr);
  auto hits = graphicsAt(f.w, {0, 0});
  // The size is asserted first because the next checks index the list, which runs from the topmost
  // graphic down.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0], coverImage);
  EXPECT_EQ(hits[1], f.image);

  coverImage->raycastTarget = false;
  EXPECT_EQ(buttonAt(f.w, {0, 0}), f.button) << "a non-target cover lets the press through";
}

// The label is drawn over its parent's image, so it is the graphic that is hit. Having no Button
// itself, it yields the one on its parent.
TEST(ButtonAt, ALabelInsideTheButtonPassesThePressUp) {
  UiFixture f;
  Object* label = f.w.createObject("Label", f.buttonObj);
  label->addComponent<Text>()->setText("Play");
  EXPECT_EQ(graphicsAt(f.w, {0, 0}).front()->object().name(), "Label");
  EXPECT_EQ(buttonAt(f.w, {0, 0}), f.button);
}

// Canvas order outranks hierarchy order: 5 beats 1 although the other canvas was created later.
// Both button objects are named "B", so the result is compared by pointer.
TEST(ButtonAt, HigherCanvasOrderIsOnTop) {
  World w;
  Object* high = w.createObject("High");
  high->addComponent<Canvas>()->sortingOrder = 5;
  Object* highButton = w.createObject("B", high);
  highButton->addComponent<Image>();
  auto* top = highButton->addComponent<Button>();
  Object* low = w.createObject("Low");  // later in the hierarchy, but a lower order
  low->addComponent<Canvas>()->sortingOrder = 1;
  Object* lowButton = w.createObject("B", low);
  lowButton->addComponent<Image>();
  lowButton->addComponent<Button>();
  EXPECT_EQ(buttonAt(w, {0, 0}), top);
}

}  // namespace
}  // namespace hw
