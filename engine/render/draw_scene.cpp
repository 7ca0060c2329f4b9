// World sprites, particles and UI graphics as meshes and texts.
#include "engine/render/draw_scene.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/render/builtin_art.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/transform2d.h"

namespace hw {
namespace {

// Turns a world's visible objects into draw calls on a backend, in two passes: drawWorld for
// sprites and for particles outside a canvas, drawUi for graphics and for particles inside one.
// Both walk the active objects depth first into a flat list, sort it stably and draw it from back
// to front. Sprites, images and texts share one route for their shapes: local mesh, world space,
// pressed look, screen. Particles skip that route and work out their corners from their own
// positions. The lists borrow pointers, so the world must not change between collecting and
// drawing.
std::optional<PixelRect> clipOf(const Graphic& g, const ScreenView& view) {
  auto clip = clipRectOf(g);
  if (!clip) return std::nullopt;
  // A clip with no area must stay a clip; nullopt would mean the graphic is not clipped at all.
  if (clip->empty()) return PixelRect{};
  // Edges rounded as the images' own edges are, so nothing leaks a pixel past the mask.
  Vec2 a = view.toScreen(clip->min), b = view.toScreen(clip->max);
  // The corners are sorted after conversion, since the view may flip an axis. Sizes are
  // differences of rounded edges: 10.4 to 20.6 becomes 10 to 21, 11 pixels wide, though the width
  // of 10.2 alone would round to 10.
  int x0 = static_cast<int>(std::lround(std::min(a.x, b.x)));
  int y0 = static_cast<int>(std::lround(std::min(a.y, b.y)));
  int x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
  int y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
  return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

// The pixels across and up that the object's local rectangle covers on screen.
Vec2 screenSize(const Object& o, const Rect& local, const ScreenView& view) {
  // Measures along two transformed edges, not a bounding box, so a 100 by 50 rectangle turned by
  // 45 degrees still measures 100 by 50 units.
  Vec2 a = localToWorld2D(o, local.min);
  Vec2 b = localToWorld2D(o, {local.max.x, local.min.y});
  Vec2 c = localToWorld2D(o, {local.min.x, local.max.y});
  float ppu = view.pixelsPerUnit();
  return {distance(a, b) * ppu, distance(a, c) * ppu};
}

// A graphic of a button held down is drawn sunk: smaller about the button's centre, a little
// lower. Only the picture moves; presses still hit the button where it is.
Mesh pressedLook(Mesh world, const Object& o) {
  const Button* b = shownPressedButtonOf(o);
  if (!b) return world;
  const Graphic* face = b->shownBy();
  if (!face) return world;
  auto corners = face->worldCorners();
  // Corners 0 and 2 are opposite, so their midpoint is the centre even when the button is rotated.
  // Each graphic of the button moves about this same point, which keeps label and face together.
  const Vec2 centre = (corners[0] + corners[2]) * 0.5f;
  const float height = std::abs(corners[2].y - corners[0].y);
  const Vec2 drop{0, -height * kPressedDrop};
  for (Vertex& v : world.vertices) v.pos = centre + (v.pos - centre) * kPressedScale + drop;
  return world;
}

// The order matters: the pressed look uses the button's world corners, so it must come after
// worldMesh and before the view's conversion.
Mesh placed(Mesh local, const Object& o, const ScreenView& view) {
  return toScreen(pressedLook(worldMesh(std::move(local), o), o), view);
}

SortingLayer particleLayer(const ParticleSystem& p) {
  if (auto layer = sortingLayerByName(p.sortingLayer)) return *layer;
  static std::unordered_set<std::string> told;
  // The insertion succeeds only for a name not seen before, so an unknown layer is logged once and
  // not on every draw.
  if (told.insert(p.sortingLayer).second)
    log::error("no sorting layer '" + p.sortingLayer + "' (particles on '" + p.object().path() +
               "'): drawn in Foreground");
  return SortingLayer::Foreground;
}

// Exactly one of the two pointers is set, and drawWorld chooses the draw function by it.
struct WorldDrawable {
  SortingLayer layer;
  int order;
  const SpriteRenderer* sprite;
  const ParticleSystem* particles;
};

// Depth-first over active objects, parents before children: hierarchy order.
void collect(const Object& o, std::vector<WorldDrawable>& out) {
  // An inactive object ends the walk here, so its whole subtree is left out.
  if (!o.activeInHierarchy()) return;
  // Sprites are added before the object's particles, so at equal layer and order the particles are
  // drawn over them.
  for (SpriteRenderer* s : o.getComponents<SpriteRenderer>())
    if (s->isVisible()) out.push_back({s->sortingLayer(), s->orderInLayer, s, nullptr});
  if (!rootCanvasOf(o))  // particles inside a canvas are drawn with the UI
    for (ParticleSystem* p : o.getComponents<ParticleSystem>())
      if (p->isActiveAndEnabled() && p->particleCount() > 0)
        out.push_back({particleLayer(*p), p->orderInLayer, nullptr, p});
  for (const Object* c : o.children()) collect(*c, out);
}

// The UI in drawing order: graphics as engine/ui's uiDrawOrder lists them, with the particle
// systems inside canvases at their place in the hierarchy (so an effect shows over the
// images before it, as a level's fireworks over its furniture).
struct UiDrawable {
  int order;  // the outermost canvas's sortingOrder
  const Graphic* graphic;
  const ParticleSystem* particles;
};

void collectUi(const Object& o, std::vector<UiDrawable>& out) {
  if (!o.activeInHierarchy()) return;
  // A disabled canvas hides everything below it, nested canvases included.
  for (Canvas* c : o.getComponents<Canvas>())
    if (!c->enabled()) return;
  const Canvas* root = rootCanvasOf(o);
  int order = sortingOrderOf(o);
  for (Graphic* g : o.getComponents<Graphic>())
    if (g->enabled()) out.push_back({order, g, nullptr});
  // The opposite test to the one in collect, so a particle system goes to one of the two passes
  // and never to both.
  if (root)
    for (ParticleSystem* p : o.getComponents<ParticleSystem>())
      if (p->isActiveAndEnabled() && p->particleCount() > 0) out.push_back({order, nullptr, p});
  for (const Object* c : o.children()) collectUi(*c, out);
}

}  // namespace

Mesh toScreen(Mesh mesh, const ScreenView& view) {
  for (Vertex& v : mesh.vertices) v.pos = view.toScreen(v.pos);
  return mesh;
}

void drawSprite(const SpriteRenderer& s, const ScreenView& view, RenderBackend& backend) {
  ImageDraw d;
  d.sprite = s.sprite().name;
  d.solid = s.sprite().empty();
  d.mesh = placed(spriteMesh(s), s.object(), view);
  // Taken from the sprite's full local rectangle, not from the mesh.
  d.wholeSize = screenSize(s.object(), s.localRect(), view);
  d.tint = s.color();
  backend.drawImage(d);
}

void drawParticles(const ParticleSystem& p, const ScreenView& view, RenderBackend& backend) {
  // One draw is reused for all particles: the sprite stays, while mesh, size and tint are replaced
  // for each.
  ImageDraw d;
  d.sprite = !p.sprite.empty()                ? std::string_view(p.sprite.name)
             : p.shape == ParticleShape::Star ? art::kStar
                                              : art::kCircle;
  Rect unit = Rect::centred({0, 0}, {1, 1});
  for (const Particle& particle : p.particles()) {
    if (particle.size <= 0 || particle.color.a <= 0) continue;
    d.mesh = rectMesh(unit);
    Vec2 centre = particle.position.xy();
    // The unit square's corners lie 0.5 from its centre, so a particle of size 20 reaches 10 units
    // each way before rotation. Positions are used as world coordinates; the object's transform is
    // not applied here.
    for (Vertex& v : d.mesh.vertices)
      v.pos = view.toScreen(centre + rotate(v.pos * particle.size, particle.rotation));
    float px = particle.size * view.pixelsPerUnit();
    d.wholeSize = {px, px};
    d.tint = particle.color;
    backend.drawImage(d);
  }
}

void drawImage(const Image& image, const ScreenView& view, RenderBackend& backend) {
  ImageDraw d;
  d.sprite = image.sprite().name;
  d.solid = image.sprite().empty();  // an image without a sprite is a plain coloured panel
  // Without a sprite there is no picture to ask the backend about, so aspect stays 0.
  float aspect = image.preserveAspect && !d.solid ? backend.spriteAspect(d.sprite) : 0;
  // With preserveAspect, the size reported below is that of the fitted picture, not of the layout
  // rectangle around it.
  Rect whole = image.preserveAspect ? fitAspect(image.localRect(), aspect) : image.localRect();
  d.mesh = placed(imageMesh(image, aspect), image.object(), view);
  if (d.mesh.empty()) return;
  d.wholeSize = screenSize(image.object(), whole, view);
  d.tint = displayColor(image);
  d.clip = clipOf(image, view);
  backend.drawImage(d);
}

void drawRawImage(const RawImage& image, const ScreenView& view, RenderBackend& backend) {
  ImageDraw d;
  const Texture& t = image.texture();
  d.sprite = t.name;
  d.pixels = t.pixels;
  d.solid = t.empty();
  d.mesh = placed(graphicMesh(image), image.object(), view);
  d.wholeSize = screenSize(image.object(), image.localRect(), view);
  d.tint = displayColor(image);
  d.clip = clipOf(image, view);
  backend.drawImage(d);
}

void drawText(const Text& text, const ScreenView& view, RenderBackend& backend) {
  if (text.text().empty()) return;
  Rect box = text.localRect();
  Vec2 boxPx = screenSize(text.object(), box, view);
  // Guards the divisions below, and skips text whose box has no height on screen.
  if (box.width() <= 0 || box.height() <= 0 || boxPx.y <= 0) return;
  // Pixels per local unit, across and up.
  Vec2 scale{boxPx.x / box.width(), boxPx.y / box.height()};
  TextDraw d;
  d.text = text.text();
  // The font size follows the vertical scale alone. A box of 200 by 50 units covering 400 by 100
  // pixels has scale 2, so fontSize 20 becomes 40 pixels, wrapped at 400.
  d.pixelSize = static_cast<int>(std::lround(text.fontSize * scale.y));
  if (d.pixelSize < 1) return;
  d.bold = text.bold;
  d.wrapPixels = static_cast<int>(std::lround(boxPx.x));
  d.align = text.alignment;
  Vec2 measured = backend.measureText(d.text, d.pixelSize, d.bold, d.wrapPixels, d.align);
  // scale.x is 0 when the box has no width on screen, and it is a divisor in the next step.
  if (measured.x <= 0 || measured.y <= 0 || scale.x <= 0) return;
  // The block measured in pixels goes back to local units, so that placing it applies the object's
  // transform once: at scale 2, 300 by 46 pixels become 150 by 23 units.
  Rect block = placeText(box, {measured.x / scale.x, measured.y / scale.y}, d.align);
  d.quad = placed(rectMesh(block), text.object(), view);
  d.tint = displayColor(text);
  d.clip = clipOf(text, view);
  backend.drawText(d);
}

void drawWorld(const World& world, const ScreenView& view, RenderBackend& backend) {
  std::vector<WorldDrawable> all;
  for (const Object* r : world.roots()) collect(*r, all);
  // Stable: equal layer and order keep hierarchy order (as engine/ui's spriteDrawOrder).
  std::stable_sort(all.begin(), all.end(), [](const WorldDrawable& a, const WorldDrawable& b) {
    // The layer decides first; order only counts within one layer.
    if (a.layer != b.layer) return a.layer < b.layer;
    return a.order < b.order;
  });
  for (const WorldDrawable& w : all) {
    if (w.sprite)
      drawSprite(*w.sprite, view, backend);
    else
      drawParticles(*w.particles, view, backend);
  }
}

void drawUi(const World& world, const ScreenView& view, RenderBackend& backend, bool overOverlays) {
  std::vector<UiDrawable> all;
  for (const Object* r : world.roots()) collectUi(*r, all);
  std::erase_if(all, [overOverlays](const UiDrawable& u) {
    // Keeps one side of the threshold, so calls with false and true split the UI without overlap.
    // An order equal to kOverOverlays belongs to the upper part.
    return (u.order >= Canvas::kOverOverlays) != overOverlays;
  });
  std::stable_sort(all.begin(), all.end(),
                   [](const UiDrawable& a, const UiDrawable& b) { return a.order < b.order; });
  for (const UiDrawable& u : all) {
    // Tested first because graphic is null for these entries. A graphic that is none of the three
    // types below draws nothing.
    if (u.particles)
      drawParticles(*u.particles, view, backend);
    else if (auto* image = dynamic_cast<const Image*>(u.graphic))
      drawImage(*image, view, backend);
    else if (auto* raw = dynamic_cast<const RawImage*>(u.graphic))
      drawRawImage(*raw, view, backend);
    else if (auto* text = dynamic_cast<const Text*>(u.graphic))
      drawText(*text, view, backend);
  }
}

}  // namespace hw
