// Art the engine draws itself (missing sprites, test-ad frames, the rate dialog), as SVG text
// made in code and rasterised like any sprite. Names start with '@' so no file can clash.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace hw::art {

inline constexpr std::string_view kMissing = "@missing";
inline constexpr std::string_view kWhite = "@white";    // a plain white tile
inline constexpr std::string_view kCircle = "@circle";  // particles without a sprite
inline constexpr std::string_view kStar = "@star";

// A soft lilac tile with a white question mark: clearly "no picture here", not an alarm.
std::string missingSpriteSvg();
std::string whiteSvg();
// A white rounded rectangle of the given shape (tinted when drawn); radius in the same units.
std::string roundedRectSvg(float w, float h, float radius);
// A white disc with a soft rim.
std::string circleSvg();
// A white five-pointed star.
std::string starSvg();
// A white cross in a circle: the close button of full-screen ads.
std::string closeButtonSvg();

// "#rrggbb" → colour.
Color hex(std::string_view rgb, float alpha = 1);

}  // namespace hw::art
