// Walks the hierarchy once in order and sorts what it collects.
#include "engine/ui/draw_order.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite_renderer.h"

namespace hw {
namespace {

// Depth-first over active objects, parents before children; `visit` says whether to
// descend (a disabled canvas hides its whole subtree).
template <class Visit>
void walk(const Object& o, Visit& visit) {
  // An inactive object is skipped before `visit` sees it, and its children with it.
  if (!o.activeInHierarchy() || !visit(o)) return;
  for (const Object* c : o.children()) walk(*c, visit);
}

template <class Visit>
void walkWorld(const World& world, Visit visit) {
  for (const Object* r : world.roots()) walk(*r, visit);
}

}  // namespace

std::vector<SpriteRenderer*> spriteDrawOrder(const World& world) {
  std::vector<SpriteRenderer*> out;
  walkWorld(world, [&](const Object& o) {
    for (SpriteRenderer* s : o.getComponents<SpriteRenderer>())
      if (s->isVisible()) out.push_back(s);
    return true;
  });
  // Stable: equal layer and order keep hierarchy order.
  std::stable_sort(out.begin(), out.end(), [](const SpriteRenderer* a, const SpriteRenderer* b) {
    // The layer decides first; orderInLayer counts only within one layer, so a high order cannot
    // lift a sprite out of a lower layer.
    if (a->sortingLayer() != b->sortingLayer()) return a->sortingLayer() < b->sortingLayer();
    return a->orderInLayer < b->orderInLayer;
  });
  return out;
}

std::vector<Graphic*> uiDrawOrder(const World& world) {
  struct Entry {
    int order;
    Graphic* graphic;
  };
  std::vector<Entry> entries;
  walkWorld(world, [&](const Object& o) {
    // The walk comes down from the roots and stops at a disabled canvas, so an object that gets
    // past this check has only enabled canvases above it. With inactive objects already skipped,
    // the graphic's own enabled flag is all that is left to test.
    for (Canvas* c : o.getComponents<Canvas>())
      if (!c->enabled()) return false;
    int order = sortingOrderOf(o);
    for (Graphic* g : o.getComponents<Graphic>())
      if (g->enabled()) entries.push_back({order, g});
    return true;
  });
  // Must be stable, since entries of equal order rely on the walk's sequence: orders 0, 5, 0
  // become 0, 0, 5 with the two zeros still in hierarchy order.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.order < b.order; });
  std::vector<Graphic*> out;
  out.reserve(entries.size());
  for (auto& e : entries) out.push_back(e.graphic);
  return out;
}

std::vector<Graphic*> graphicsAt(const World& world, Vec2 point) {
  std::vector<Graphic*> out;
  for (Graphic* g : uiDrawOrder(world))
    if (g->hits(point)) out.push_back(g);
  // Draw order ends with the topmost graphic, so reversing puts it at the front, where buttonAt
  // looks.
  std::reverse(out.begin(), out.end());
  return out;
}

Button* buttonAt(const World& world, Vec2 point) {
  auto hits = graphicsAt(world, point);
  if (hits.empty()) return nullptr;
  // Only the front hit is asked, so a graphic without a Button on it or above it blocks any button
  // beneath.
  return hits.front()->object().getComponentInParent<Button>();
}

}  // namespace hw
