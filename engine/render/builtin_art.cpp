// The engine's own SVG art.
#include "engine/render/builtin_art.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace hw::art {

// Builds small SVG documents as strings and turns hex colour text into a Color. Fixed pictures are
// plain literals, while sized shapes are formatted from their arguments. The star's points are
// computed, and the coloured star is the white one with its paint attributes replaced as text, so
// those two functions must change together. No state is kept between calls.
std::string missingSpriteSvg() {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">
<rect x="4" y="4" width="92" height="92" rx="18" fill="#c9b8e8"/>
<rect x="4" y="4" width="92" height="92" rx="18" fill="none" stroke="#a08cc8" stroke-width="4" stroke-dasharray="10 8"/>
<path d="M36 38 C36 24 64 22 64 38 C64 50 50 50 50 62" fill="none" stroke="#ffffff" stroke-width="9" stroke-linecap="round"/>
<circle cx="50" cy="77" r="6" fill="#ffffff"/>
</svg>)";
}

std::string whiteSvg() {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect width="16" height="16" fill="#ffffff"/></svg>)";
}

std::string roundedRectSvg(float w, float h, float radius) {
  // Must hold the template plus seven formatted numbers; snprintf cuts off the rest, which would
  // leave broken SVG.
  char buf[320];
  std::snprintf(
      buf, sizeof buf,
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="%.1f" height="%.1f" viewBox="0 0 %.1f %.1f"><rect x="0" y="0" width="%.1f" height="%.1f" rx="%.1f" fill="#ffffff"/></svg>)",
      w, h, w, h, w, h, radius);
  return buf;
}

std::string circleSvg() {
  // The half-opaque disc of radius 31 shows only as a 3-unit ring around the solid one of radius
  // 28.
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64"><circle cx="32" cy="32" r="31" fill="#ffffff" fill-opacity="0.5"/><circle cx="32" cy="32" r="28" fill="#ffffff"/></svg>)";
}

namespace {
std::string num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}
}  // namespace

std::string panelSvg(float w, float h, float radius, float lipDepth, std::string_view fill,
                     std::string_view lip, std::string_view stroke, float strokeWidth) {
  // SVG centres a stroke on the shape's edge, so half its width is kept free on each side to stay
  // inside the viewBox. Without a stroke colour, strokeWidth is ignored.
  float inset = stroke.empty() ? 0 : strokeWidth / 2, depth = lipDepth;
  // For w 100, h 50, lipDepth 6 and strokeWidth 4, inset is 2 and the face is 96 by 40: the face
  // spans y 2 to 42, the lip 8 to 48, and the lip's stroke ends at 50.
  float faceW = w - 2 * inset, faceH = h - depth - 2 * inset;
  std::string outline = stroke.empty() ? ""
                                       : " stroke=\"" + std::string(stroke) + "\" stroke-width=\"" +
                                             num(strokeWidth) + "\"";
  // The lip comes first because SVG paints in document order; the face then covers all but its
  // lower edge.
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(w) + "\" height=\"" + num(h) +
         "\" viewBox=\"0 0 " + num(w) + " " + num(h) + "\">" + "<rect x=\"" + num(inset) +
         "\" y=\"" + num(inset + depth) + "\" width=\"" + num(faceW) + "\" height=\"" + num(faceH) +
         "\" rx=\"" + num(radius) + "\" fill=\"" + std::string(lip) + "\"" + outline + "/>" +
         "<rect x=\"" + num(inset) + "\" y=\"" + num(inset) + "\" width=\"" + num(faceW) +
         "\" height=\"" + num(faceH) + "\" rx=\"" + num(radius) + "\" fill=\"" + std::string(fill) +
         "\"" + outline + "/></svg>";
}

std::string colouredStarSvg(std::string_view fill, std::string_view stroke) {
  std::string svg = starSvg();
  auto replaceAll = [&](const std::string& from, std::string_view to) {
    // The search resumes after the inserted text; otherwise replacing white with white would never
    // end.
    for (auto at = svg.find(from); at != std::string::npos; at = svg.find(from, at + to.size()))
      svg.replace(at, from.size(), to);
  };
  // The attribute name is part of the pattern because fill and stroke both start out white. The
  // spelling must match starSvg's exactly.
  replaceAll("fill=\"#ffffff\"", "fill=\"" + std::string(fill) + "\"");
  replaceAll("stroke=\"#ffffff\"", "stroke=\"" + std::string(stroke) + "\"");
  return svg;
}

std::string starSvg() {
  std::string points;
  for (int i = 0; i < 10; ++i) {
    // Even points are tips, odd ones the notches between them, 36 degrees apart.
    float r = i % 2 == 0 ? 48.f : 20.f;
    // Starts at -90 degrees, which is up because SVG's y grows downward: the first point is
    // 50.00,4.00.
    float a = -kPi / 2 + i * kPi / 5;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f,%.2f ", 50 + r * std::cos(a), 52 + r * std::sin(a));
    points += buf;
  }
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100"><polygon fill="#ffffff" stroke="#ffffff" stroke-width="6" stroke-linejoin="round" points=")" +
         points + R"("/></svg>)";
}

std::string closeButtonSvg() {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">
<circle cx="50" cy="50" r="46" fill="#ffffff" fill-opacity="0.92"/>
<path d="M33 33 L67 67 M67 33 L33 67" stroke="#5b5f73" stroke-width="10" stroke-linecap="round"/>
</svg>)";
}

Color hex(std::string_view rgb, float alpha) {
  if (!rgb.empty() && rgb.front() == '#') rgb.remove_prefix(1);
  unsigned v = 0;
  for (char c : rgb.substr(0, 6)) {
    // Any character shifts in a digit, and one that is not hex counts as 0. The value needs all
    // six digits to line up as red, green and blue.
    v <<= 4;
    if (c >= '0' && c <= '9')
      v |= c - '0';
    else if (c >= 'a' && c <= 'f')
      v |= c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      v |= c - 'A' + 10;
  }
  // "#ffd45e" gives 255, 212 and 94, so about 1, 0.831 and 0.369.
  return {(v >> 16 & 255) / 255.f, (v >> 8 & 255) / 255.f, (v & 255) / 255.f, alpha};
}

}  // namespace hw::art
