// Draw order of world sprites and UI graphics, and the state setters the tweens drive.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"
#include "support/log_capture.h"

namespace hw {
namespace {

// Takes any range of component pointers, so the sprite and UI orders can both be compared as plain
// lists of object names.
std::vector<std::string> names(const auto& components) {
  std::vector<std::string> out;
  for (auto* c : components) out.push_back(c->object().name());
  return out;
}

SpriteRenderer* sprite(World& w, const char* name, SortingLayer layer, int order,
                       Object* parent = nullptr) {
  auto* s = w.createObject(name, parent)->addComponent<SpriteRenderer>();
  s->setSortingLayer(layer);
  s->orderInLayer = order;
  return s;
}

// The layer outranks the order in it: Held at -5 still comes after Bed at 2, and Frame at -100
// comes last. Within Background, Sky (0) precedes Wall (10) although it was created later.
TEST(SpriteOrder, LayerThenOrderThenHierarchy) {
  World w;
  Object* room = w.createObject("Room");
  sprite(w, "Rug", SortingLayer::Default, 0, room);
  sprite(w, "Held", SortingLayer::Drag, -5, room);
  sprite(w, "Wall", SortingLayer::Background, 10, room);
  sprite(w, "Bed", SortingLayer::Default, 2, room);
  SpriteRenderer* lamp = sprite(w, "Lamp", SortingLayer::Default, 0, room);
  // Rug, Lamp and LampShade tie on layer and order, so the hierarchy decides: siblings in turn,
  // and a parent before its child.
  sprite(w, "LampShade", SortingLayer::Default, 0, &lamp->object());
  sprite(w, "Frame", SortingLayer::Foreground, -100);
  sprite(w, "Sky", SortingLayer::Background, 0);
  EXPECT_EQ(names(spriteDrawOrder(w)),
            (std::vector<std::string>{"Sky", "Wall", "Rug", "Lamp", "LampShade", "Bed", "Held",
                                      "Frame"}));
}

// Covers three ways to be hidden: the component disabled, its object inactive, and an ancestor
// inactive while the sprite's own flags are untouched.
TEST(SpriteOrder, HiddenSpritesAreLeftOut) {
  World w;
  sprite(w, "Shown", SortingLayer::Default, 0);
  sprite(w, "Disabled", SortingLayer::Default, 0)->setEnabled(false);
  sprite(w, "Inactive", SortingLayer::Default, 0)->object().setActive(false);
  Object* hiddenParent = w.createObject("HiddenParent");
  sprite(w, "UnderHidden", SortingLayer::Default, 0, hiddenParent);
  hiddenParent->setActive(false);
  EXPECT_EQ(names(spriteDrawOrder(w)), (std::vector<std::string>{"Shown"}));
}

TEST(SpriteOrder, ReorderingSiblingsChangesTheOrder) {
  World w;
  Object* tray = w.createObject("Tray");
  sprite(w, "A", SortingLayer::Default, 0, tray);
  SpriteRenderer* b = sprite(w, "B", SortingLayer::Default, 0, tray);
  sprite(w, "C", SortingLayer::Default, 0, tray);
  // Ties follow the current sibling position rather than the order of creation, so moving A to the
  // end gives B, C, A.
  w.find("Tray/A")->setAsLastSibling();
  EXPECT_EQ(names(spriteDrawOrder(w)), (std::vector<std::string>{"B", "C", "A"}));
  // Changing the layer beats the sibling position: B moves from first to last without being moved
  // in the tray.
  b->setSortingLayer(SortingLayer::Drag);
  EXPECT_EQ(names(spriteDrawOrder(w)).back(), "B");
}

TEST(SortingLayerNames, KnownNamesSetTheLayerUnknownAreLogged) {
  World w;
  auto* s = w.createObject("Item")->addComponent<SpriteRenderer>();
  EXPECT_EQ(s->sortingLayerName(), "Default");
  EXPECT_TRUE(s->setSortingLayer("Drag"));
  EXPECT_EQ(s->sortingLayer(), SortingLayer::Drag);
  test::LogCapture log(true);
  // Names are case-sensitive. The failed call returns false and leaves the layer as the previous
  // line set it.
  EXPECT_FALSE(s->setSortingLayer("drag"));
  EXPECT_EQ(s->sortingLayer(), SortingLayer::Drag) << "an unknown name changes nothing";
  EXPECT_TRUE(log.hasErrorContaining("no sorting layer 'drag' (on 'Item')"));
  std::vector<std::string> all;
  // Each listed name has to match the one its layer gives back. The list itself runs from back to
  // front, the same sequence the draw order uses, so its order matters.
  for (auto& [name, layer] : sortingLayers()) {
    EXPECT_EQ(sortingLayerName(layer), name);
    all.push_back(name);
  }
  EXPECT_EQ(all, (std::vector<std::string>{"Background", "Default", "Drag", "Foreground"}));
}

TEST(UiOrder, CanvasesBySortingOrderThenHierarchy) {
  World w;
  auto canvas = [&](const char* name, int order) {
    Object* o = w.createObject(name);
    o->addComponent<Canvas>()->sortingOrder = order;
    return o;
  };
  // Created first on purpose: its order of 10 must still put it after the canvases at 0, which
  // keep their hierarchy order, Main before Hud.
  Object* popup = canvas("Popup", 10);
  Object* main = canvas("Main", 0);
  Object* hud = canvas("Hud", 0);
  w.createObject("Loose")->addComponent<Image>();  // outside any canvas: order 0
  w.createObject("PopupBox", popup)->addComponent<Image>();
  Object* panel = w.createObject("Panel", main);
  panel->addComponent<Image>();
  w.createObject("Caption", panel)->addComponent<Text>();
  // A nested canvas with a high order stays inside its outer canvas's place.
  Object* inner = w.createObject("Inner", main);
  inner->addComponent<Canvas>()->sortingOrder = 99;
  w.createObject("InnerImage", inner)->addComponent<Image>();
  w.createObject("HudIcon", hud)->addComponent<Image>();
  EXPECT_EQ(names(uiDrawOrder(w)), (std::vector<std::string>{"Panel", "Caption", "InnerImage",
                                                             "HudIcon", "Loose", "PopupBox"}));

  // Disabling a canvas hides the graphics under it, here InnerImage and PopupBox. Disabling one
  // Image hides only that graphic, so Caption, a child of Panel, is still drawn.
  inner->getComponent<Canvas>()->setEnabled(false);
  popup->getComponent<Canvas>()->setEnabled(false);
  panel->getComponent<Image>()->setEnabled(false);
  EXPECT_EQ(names(uiDrawOrder(w)), (std::vector<std::string>{"Caption", "HudIcon", "Loose"}));
}

TEST(ImageFill, AmountIsAlwaysWithinZeroAndOne) {
  // NaN needs its own row: every ordered comparison with it is false, so a plain clamp could let
  // it through. It is expected to become 0, while infinity is cut to 1 like any other value that
  // is too large.
  const std::pair<float, float> cases[] = {
      {-0.5f, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {1.7f, 1}, {NAN, 0}, {INFINITY, 1},
  };
  World w;
  auto* img = w.createObject("Bar")->addComponent<Image>();
  for (auto [given, expected] : cases) {
    img->setFillAmount(given);
    EXPECT_EQ(img->fillAmount(), expected) << given;
  }
}

// setColor() replaces all four channels, and setAlpha() then changes only the last. Image and
// SpriteRenderer sit on the same object and keep separate colours.
TEST(GraphicColour, SettersChangeColourAndAlphaOnly) {
  World w;
  Object* o = w.createObject("Target");
  auto* img = o->addComponent<Image>();
  auto* spr = o->addComponent<SpriteRenderer>();
  EXPECT_EQ(img->color(), (Color{1, 1, 1, 1}));
  img->setColor({0.2f, 0.3f, 0.4f, 0.5f});
  img->setAlpha(0.9f);
  EXPECT_EQ(img->color(), (Color{0.2f, 0.3f, 0.4f, 0.9f}));
  spr->setColor({1, 0, 0, 1});
  spr->setAlpha(0.4f);
  EXPECT_EQ(spr->color(), (Color{1, 0, 0, 0.4f}));
  img->setSprite({"on"});
  EXPECT_EQ(img->sprite().name, "on");
}

}  // namespace
}  // namespace hw
