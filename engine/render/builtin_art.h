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
// A pill or panel: a rounded rectangle in `fill` over a darker lip `lipDepth` deep below it,
// optionally outlined. Shape in units; colours "#rrggbb".
std::string panelSvg(float w, float h, float radius, float lipDepth, std::string_view fill,
                     std::string_view lip, std::string_view stroke = {}, float strokeWidth = 0);
// A five-pointed star in `fill` with a soft outline.
std::string colouredStarSvg(std::string_view fill, std::string_view stroke);
// A white five-pointed star.
std::string starSvg();
// A white cross in a circle: the close button of full-screen ads.
std::string closeButtonSvg();

// The palette (assets/palette.yaml) colours the engine's own art uses.
namespace palette {
inline constexpr std::string_view outline = "#4a3b52", cream = "#fff4e0", paper = "#f8e2bf",
                                  yellow = "#ffd45e", orange = "#f7a043", green = "#5fb85a",
                                  greenDark = "#3e8a4b", blue = "#4aa3df", blueDark = "#2f6fa8",
                                  purple = "#9d82d3", purpleDark = "#7259a8", greyLight = "#e1e5ea",
                                  grey = "#a6aeb8", greyDark = "#6c7380";
}  // namespace palette

// "#rrggbb" → colour.
Color hex(std::string_view rgb, float alpha = 1);

}  // namespace hw::art
