// Screen pixels of what the script replay and the monkey press: reference points, objects,
// buttons, the close box of the full-screen ad on screen.
#pragma once

#include <optional>

#include "engine/core/math.h"

namespace hw {

class Button;
class Object;
class World;
struct ScreenSize;

ScreenSize screenOf(const World& world);
// Reference units: 1080 across the screen's height, origin at the centre, y up.
Vec2 referenceToPixel(const World& world, Vec2 reference);
Vec2 pixelToReference(const World& world, Vec2 pixel);
// The screen point showing the object's world position, through the main camera.
Vec2 objectPixel(const World& world, const Object& object);
// The middle of what shows the button, wherever its pivot puts the rectangle.
Vec2 buttonPixel(const World& world, const Button& button);
// The close box of the shown full-screen ad; none when no full-screen ad is shown.
std::optional<Vec2> adClosePixel(const World& world);

}  // namespace hw
