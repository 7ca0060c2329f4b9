// How a point in an object's local plane maps to the world and back, as drawn and hit.
//
// The world transform of the object (position, rotation about z and scale, through every
// parent) plus foreshortening: a rotation about y squashes local x by its cosine (60° shows
// half the width, 180° mirrors), a rotation about x squashes local y.
#pragma once

#include <optional>

#include "engine/core/math.h"

namespace hw {

class Object;

// The factors by which local x and y are squashed by the object's world x/y rotation.
Vec2 foreshortening(const Object& object);
Vec2 localToWorld2D(const Object& object, Vec2 local);
// None when the object is flattened to nothing on an axis (no point maps back).
std::optional<Vec2> worldToLocal2D(const Object& object, Vec2 world);

}  // namespace hw
