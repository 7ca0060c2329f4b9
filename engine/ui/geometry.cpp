// Meshes of rectangles, fills and sprites; aspect fitting; text placement.
#include "engine/ui/geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/transform2d.h"

namespace hw {
namespace {

// Texture coordinates of a local point: 0..1 across the rectangle, top-left origin.
Vec2 uvOf(Rect r, Vec2 p) {
  float w = r.width(), h = r.height();
  return {w != 0 ? (p.x - r.min.x) / w : 0, h != 0 ? (r.max.y - p.y) / h : 0};
}

Mesh quad(Rect shown, Rect whole) {
  Mesh m;
  if (shown.empty()) return m;
  for (Vec2 p : shown.corners()) m.vertices.push_back({p, uvOf(whole, p)});
  m.indices = {0, 1, 2, 0, 2, 3};
  return m;
}

// The point where a ray from the centre of the square [-1, 1]² at `angle` leaves it.
Vec2 squareEdge(float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  float t = 1 / std::max(std::abs(c), std::abs(s));
  return {c * t, s * t};
}

Mesh radialMesh(Rect r, int origin, bool clockwise, float amount) {
  // Start directions: 0 bottom, 1 right, 2 top, 3 left (angles counter-clockwise from +x).
  static constexpr float kStart[] = {-kPi / 2, 0, kPi / 2, kPi};
  const float start = kStart[std::clamp(origin, 0, 3)];
  const float end = start + amount * 2 * kPi * (clockwise ? -1 : 1);
  // The fan's rim: the start, every corner of the square passed on the way, the end. The
  // corners sit at 45° + n·90°.
  const float lo = std::min(start, end), hi = std::max(start, end), eps = 1e-5f;
  std::vector<float> corners;
  for (int n = static_cast<int>(std::floor((lo - kPi / 4) / (kPi / 2)));
       n <= static_cast<int>(std::ceil((hi - kPi / 4) / (kPi / 2))); ++n) {
    float a = kPi / 4 + n * kPi / 2;
    if (a > lo + eps && a < hi - eps) corners.push_back(a);
  }
  if (clockwise) std::reverse(corners.begin(), corners.end());
  std::vector<float> rim{start};
  rim.insert(rim.end(), corners.begin(), corners.end());
  rim.push_back(end);

  Vec2 c = r.centre(), half = r.size() * 0.5f;
  Mesh m;
  m.vertices.push_back({c, uvOf(r, c)});
  for (float a : rim) {
    Vec2 unit = squareEdge(a);
    Vec2 p{c.x + unit.x * half.x, c.y + unit.y * half.y};
    m.vertices.push_back({p, uvOf(r, p)});
  }
  for (int i = 1; i + 1 < static_cast<int>(m.vertices.size()); ++i)
    m.indices.insert(m.indices.end(), {0, i, i + 1});
  return m;
}

}  // namespace

Mesh rectMesh(Rect local, bool flipX, bool flipY) {
  Mesh m = quad(local, local);
  for (Vertex& v : m.vertices) {
    if (flipX) v.uv.x = 1 - v.uv.x;
    if (flipY) v.uv.y = 1 - v.uv.y;
  }
  return m;
}

Mesh filledMesh(Rect r, FillMethod method, int origin, bool clockwise, float amount) {
  amount = amount > 0 ? std::min(amount, 1.f) : 0;
  if (amount == 0 || r.empty()) return {};
  if (method == FillMethod::Radial360) return radialMesh(r, origin, clockwise, amount);
  // Horizontal or vertical: the shown part grows from one edge along that axis (origin 1:
  // from the right or top edge).
  float Vec2::*axis = method == FillMethod::Horizontal ? &Vec2::x : &Vec2::y;
  const float length = (r.max.*axis - r.min.*axis) * amount;
  Rect shown = r;
  if (origin == 1)
    shown.min.*axis = r.max.*axis - length;
  else
    shown.max.*axis = r.min.*axis + length;
  return quad(shown, r);
}

Rect fitAspect(Rect r, float aspect) {
  if (!(aspect > 0) || r.empty()) return r;
  Vec2 size = r.size();
  if (size.x / size.y > aspect)
    size.x = size.y * aspect;
  else
    size.y = size.x / aspect;
  return Rect::centred(r.centre(), size);
}

Mesh imageMesh(const Image& image, float spriteAspect) {
  Rect r = image.localRect();
  if (image.preserveAspect) r = fitAspect(r, spriteAspect);
  if (image.imageType == ImageType::Filled)
    return filledMesh(r, image.fillMethod, image.fillOrigin, image.fillClockwise,
                      image.fillAmount());
  return rectMesh(r);
}

Mesh graphicMesh(const Graphic& graphic) {
  return rectMesh(graphic.localRect());
}

Mesh spriteMesh(const SpriteRenderer& sprite) {
  return rectMesh(sprite.localRect(), sprite.flipX, sprite.flipY);
}

Mesh worldMesh(Mesh m, const Object& object) {
  for (Vertex& v : m.vertices) v.pos = localToWorld2D(object, v.pos);
  return m;
}

Rect placeText(Rect r, Vec2 textSize, TextAlign alignment) {
  float x = alignment == TextAlign::Left    ? r.min.x
            : alignment == TextAlign::Right ? r.max.x - textSize.x
                                            : r.centre().x - textSize.x / 2;
  float y = r.centre().y - textSize.y / 2;
  return {{x, y}, {x + textSize.x, y + textSize.y}};
}

}  // namespace hw
