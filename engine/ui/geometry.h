// The shapes the renderer draws for UI and sprites, as plain triangle meshes (no SDL here).
//
// A mesh's positions are in the object's local units (y up); its texture coordinates are
// 0..1 across the sprite with (0, 0) at the image's top-left, as SDL_RenderGeometry takes
// them. `worldMesh` moves a local mesh into world units through the object's transform.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/ui/image.h"
#include "engine/ui/rect.h"
#include "engine/ui/text.h"

namespace hw {

class Object;
class SpriteRenderer;

struct Vertex {
  Vec2 pos;
  Vec2 uv;
};

// A triangle list: every three indices name one triangle.
struct Mesh {
  std::vector<Vertex> vertices;
  std::vector<int> indices;
  bool empty() const { return indices.empty(); }
};

// The whole rectangle with the whole image, mirrored on request.
Mesh rectMesh(Rect local, bool flipX = false, bool flipY = false);
// The part of the rectangle a fill shows, with the matching part of the image (the image is
// cropped, not squeezed). Radial fills are a fan around the centre whose angles are taken on
// the rectangle stretched to a square, so a quarter always covers one quadrant exactly.
Mesh filledMesh(Rect local, FillMethod method, int origin, bool clockwise, float amount);
// The largest rectangle of width:height `aspect` centred in `r`; `r` itself when aspect <= 0.
Rect fitAspect(Rect r, float aspect);

// What an image draws: its rectangle (fitted to the sprite's aspect when preserveAspect and
// the aspect is known, > 0), whole or filled.
Mesh imageMesh(const Image& image, float spriteAspect = 0);
// What a raw image or any plain graphic draws.
Mesh graphicMesh(const Graphic& graphic);
// What a sprite renderer draws: its rectangle, mirrored by flipX/flipY.
Mesh spriteMesh(const SpriteRenderer& sprite);

// The mesh with its positions moved into world units (engine/ui/transform2d.h).
Mesh worldMesh(Mesh local, const Object& object);

// Where a laid-out text block of `textSize` goes inside `local`: placed by the alignment
// across, centred up and down (it may overflow the rectangle).
Rect placeText(Rect local, Vec2 textSize, TextAlign alignment);

}  // namespace hw
