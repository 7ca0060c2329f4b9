// What is drawn this frame and in which order, and what a pointer at a world point lands on.
//
// Order: every visible world sprite first — by sorting layer, then order in layer, then
// hierarchy order (depth-first from the roots, parents before children, siblings in order);
// then the UI on top — outermost canvases by sortingOrder, ties and everything inside a
// canvas in hierarchy order. UI outside any canvas counts as a canvas of order 0.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace hw {

class World;
class Graphic;
class Button;
class SpriteRenderer;

// Visible sprite renderers, first drawn first.
std::vector<SpriteRenderer*> spriteDrawOrder(const World& world);
// Visible graphics (images, raw images, texts), first drawn first.
std::vector<Graphic*> uiDrawOrder(const World& world);
// Graphics that a pointer at the world point hits (raycast targets, masks applied),
// topmost first.
std::vector<Graphic*> graphicsAt(const World& world, Vec2 point);
// The button a press at the world point goes to: the first Button on the topmost hit
// graphic's object or its ancestors. Null when the topmost hit has none (it blocks what lies
// below) or nothing is hit. The button may be unclickable; Button::click checks.
Button* buttonAt(const World& world, Vec2 point);

}  // namespace hw
