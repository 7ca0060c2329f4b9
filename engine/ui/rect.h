// An axis-aligned rectangle (min and max corners, y up) and the helpers UI geometry needs.
#pragma once

#include <algorithm>
#include <array>

#include "engine/core/math.h"

namespace hw {

struct Rect {
  Vec2 min, max;

  static Rect centred(Vec2 centre, Vec2 size) {
    return {{centre.x - size.x / 2, centre.y - size.y / 2},
            {centre.x + size.x / 2, centre.y + size.y / 2}};
  }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  Vec2 size() const { return {width(), height()}; }
  Vec2 centre() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
  // A rectangle with no area holds nothing (a mask clipped to nothing hides everything).
  bool empty() const { return max.x <= min.x || max.y <= min.y; }
  // Edges count as inside, so a tap exactly on a border still hits.
  bool contains(Vec2 p) const {
    return !empty() && p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
  // The overlap of two rectangles; empty when they do not overlap.
  Rect intersect(const Rect& o) const {
    Rect r{{std::max(min.x, o.min.x), std::max(min.y, o.min.y)},
           {std::min(max.x, o.max.x), std::min(max.y, o.max.y)}};
    if (r.empty()) r.max = r.min;
    return r;
  }
  // Corners counter-clockwise from bottom-left.
  std::array<Vec2, 4> corners() const { return {min, Vec2{max.x, min.y}, max, Vec2{min.x, max.y}}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The smallest rectangle holding every point.
inline Rect boundsOf(const std::array<Vec2, 4>& points) {
  Rect r{points[0], points[0]};
  for (Vec2 p : points) {
    r.min = {std::min(r.min.x, p.x), std::min(r.min.y, p.y)};
    r.max = {std::max(r.max.x, p.x), std::max(r.max.y, p.y)};
  }
  return r;
}

}  // namespace hw
