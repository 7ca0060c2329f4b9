// The render tests' scenes: a world of the render fixture's configuration with a canvas at its
// root, and images put on it.
#pragma once

#include "app/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "support/render_fixture.h"

namespace hw::test {

struct CanvasWorld {
  Runtime runtime{renderFixtureConfig()};
  World& world = runtime.world();
  Object* canvas = world.createObject("Canvas");

  CanvasWorld() { canvas->addComponent<Canvas>(); }
  // An image of `sprite` (empty: a plain colour) of `size` at `at`, over those put before it.
  Image* image(const char* name, const char* sprite, Vec2 size, Vec2 at,
               Color color = {1, 1, 1, 1}) {
    Object* o = world.createObject(name, canvas);
    o->setLocalPosition({at.x, at.y, 0});
    auto* i = o->addComponent<Image>();
    if (*sprite) i->setSprite({sprite});
    i->size = size;
    i->setColor(color);
    return i;
  }
};

}  // namespace hw::test
