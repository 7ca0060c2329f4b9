// Checks the SVG sprites against the palette and against what SDL2_image's rasteriser can draw.
// GCC 12 at -O2 with the sanitizers warns falsely inside std::regex's std::function members; the
// pragma comes before the includes so that it covers the library headers too.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/data_node.h"
#include "engine/scene/load_context.h"

namespace {

namespace fs = std::filesystem;

// Lowercases a copy. The lambda takes unsigned char because std::tolower is undefined for negative
// values, which non-ASCII bytes become where char is signed.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Cuts blanks from both ends. Text of blanks alone must return early, since substr would throw if
// started at npos.
std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  // The + 1 counts the last kept character: for " #fff " the first is at 1 and the last at 4, so
  // four characters are taken.
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Blanks XML comments (keeping newlines, so line numbers stay right): a comment may name anything.
std::string withoutComments(std::string text) {
  // Characters are overwritten in place, so the length and every offset stay valid while the
  // search goes on from the end of the last blanked comment.
  for (size_t at = text.find("<!--"); at != std::string::npos; at = text.find("<!--", at)) {
    const size_t end = text.find("-->", at);
    // The + 3 takes in the closing marker itself; a comment that is never closed is blanked to the
    // end of the text.
    const size_t stop = end == std::string::npos ? text.size() : end + 3;
    for (size_t i = at; i < stop; ++i)
      if (text[i] != '\n') text[i] = ' ';
    at = stop;
  }
  return text;
}

// Normalises the value, then tries the cases from most general to the palette. The lookup is
// exact, so it relies on loadPalette accepting lowercase six-digit colours only.
bool colourAllowed(std::string value, const std::set<std::string>& palette) {
  value = lower(trim(value));
  // rfind with position 0 is a prefix test. A reference passes without its id being looked up; the
  // gradient's own stops are judged through their stop-color.
  if (value == "none" || value.rfind("url(#", 0) == 0) return true;
  // Doubles each digit of the short form, so #abc becomes #aabbcc and #fff becomes #ffffff, which
  // the next test lets through.
  if (std::regex_match(value, std::regex("#[0-9a-f]{3}")))
    value = std::string("#") + value[1] + value[1] + value[2] + value[2] + value[3] + value[3];
  // White and black need no palette entry. Other names, such as orange, reach the lookup and fail
  // there because the palette holds hex values alone.
  if (value == "#ffffff" || value == "white" || value == "#000000" || value == "black") return true;
  return palette.count(value) > 0;
}

// Every reason the sprite would not draw as authored; empty when it is fine.
std::vector<std::string> svgProblems(const std::string& source,
                                     const std::set<std::string>& palette) {
  // Problems are added in a fixed order: colours by line, viewBox, ignored elements, gradient
  // coordinates. The fault cases below compare only the first one, so reordering these steps can
  // change what they see.
  std::vector<std::string> problems;
  const std::string text = withoutComments(source);

  // The re delimiter is needed because the pattern contains a parenthesis followed by a quote,
  // which would end a plain raw string. Attributes such as fill-opacity do not match, as an equals
  // sign must follow the name.
  static const std::regex attrColour(R"re(\b(fill|stroke|stop-color|color)\s*=\s*"([^"]*)")re");
  // The value stops at a semicolon, quote or closing brace, so "fill:#ea5a4f;stroke:#abcdef" gives
  // two matches, and rules inside a style element are read too.
  static const std::regex styleColour(R"re(\b(fill|stroke|stop-color|color)\s*:\s*([^;"}]+))re");
  std::istringstream lines(text);
  std::string line;
  for (int n = 1; std::getline(lines, line); ++n) {
    for (const auto* re : {&attrColour, &styleColour})
      for (std::sregex_iterator it(line.begin(), line.end(), *re), end; it != end; ++it)
        if (!colourAllowed((*it)[2], palette))
          problems.push_back("line " + std::to_string(n) + ": " + std::string((*it)[1]) +
                             " colour '" + trim((*it)[2]) + "' is not in assets/palette.yaml");
  }

  // The match holds iterators into text, not copies, so text has to stay alive and unchanged while
  // m is read.
  std::smatch m;
  static const std::regex viewBox(R"re(<svg\b[^>]*\bviewBox\s*=\s*"([^"]*)")re");
  if (!std::regex_search(text, m, viewBox)) {
    problems.push_back("the <svg> element has no viewBox");
  } else {
    // Commas count as blanks, so "0,0,10,10" reads like "0 0 10 10". Too few numbers or a word
    // fails the stream, while "0 0 0 10" parses but is refused for its zero width.
    std::istringstream numbers(std::regex_replace(std::string(m[1]), std::regex(","), " "));
    double x = 0, y = 0, w = 0, h = 0;
    if (!(numbers >> x >> y >> w >> h) || w <= 0 || h <= 0)
      problems.push_back("viewBox '" + std::string(m[1]) +
                         "' is not four numbers with a positive size");
  }

  // Elements the rasteriser skips without a word: the sprite would silently lose that part.
  static const std::regex ignored(
      R"(<(text|use|image|filter|mask|clipPath|pattern|symbol|foreignObject)\b)");
  // Closing tags have a slash after the bracket and do not match, so each element is reported
  // once. The word boundary keeps textPath from being taken for text.
  for (std::sregex_iterator it(text.begin(), text.end(), ignored), end; it != end; ++it)
    problems.push_back("<" + std::string((*it)[1]) + "> is ignored by SDL2_image's rasteriser");

  // Gradients draw only with userSpaceOnUse or percentage coordinates.
  static const std::regex gradient(R"(<(linearGradient|radialGradient)\b([^>]*)>)");
  static const std::regex coord(R"re(\b(x1|y1|x2|y2|cx|cy|r|fx|fy)\s*=\s*"([^"]*)")re");
  for (std::sregex_iterator it(text.begin(), text.end(), gradient), end; it != end; ++it) {
    // A named copy is required: the coordinate iterator below points into this string, which must
    // outlive the inner loop.
    const std::string attrs = (*it)[2];
    // User-space units clear the whole gradient, whatever its coordinates look like.
    if (std::regex_search(attrs, std::regex(R"re(gradientUnits\s*=\s*"userSpaceOnUse")re")))
      continue;
    for (std::sregex_iterator c(attrs.begin(), attrs.end(), coord), cend; c != cend; ++c) {
      // Only coordinates that are written out are judged, so a gradient with none passes. The
      // empty test comes first because back() on an empty string is undefined.
      const std::string v = trim((*c)[2]);
      if (v.empty() || v.back() != '%')
        problems.push_back("<" + std::string((*it)[1]) + "> " + std::string((*c)[1]) + "='" + v +
                           "' needs a percentage or gradientUnits=\"userSpaceOnUse\"");
    }
  }
  return problems;
}

// Reads the bytes untranslated. A file that cannot be opened gives an empty string, which
// svgProblems then reports as a missing viewBox.
std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Appends to errors without clearing it and returns just the well-formed colours, so a caller must
// look at errors to know whether the set is complete. Names sharing a colour collapse into one
// entry.
std::set<std::string> loadPalette(const fs::path& file, std::vector<std::string>& errors) {
  std::set<std::string> hex;
  std::vector<hw::LoadError> parseErrors;
  const auto root = hw::parseYaml(readFile(file), file.string(), parseErrors);
  for (const auto& e : parseErrors) errors.push_back(e.text());
  if (!root || !root->IsMap()) {
    errors.push_back(file.string() + ": not a map of name to colour");
    return hex;
  }
  for (const auto& [key, value] : root->entries()) {
    // A list or map in place of a colour becomes an empty string, which fails the pattern and is
    // reported with its line.
    const std::string colour = value.IsScalar() ? value.Scalar() : "";
    // Uppercase is refused because colourAllowed lowercases the sprite's colour before the lookup;
    // an entry "#EA5A4F" could never be matched.
    if (!std::regex_match(colour, std::regex("#[0-9a-f]{6}")))
      errors.push_back(file.string() + ":" + std::to_string(value.line()) + ": " + key.Scalar() +
                       " = '" + colour + "' is not a lowercase #rrggbb");
    else
      hex.insert(colour);
  }
  return hex;
}

const fs::path kAssets = fs::path(HW_SOURCE_DIR) / "assets";

TEST(SpriteCheck, FindsEachKindOfFault) {
  const std::set<std::string> palette{"#4a3b52", "#ea5a4f"};
  // Carries a valid viewBox so that each case shows its own fault alone; the two viewBox cases
  // write their own opening tag.
  const std::string open = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)";
  struct Case {
    const char* what;
    std::string svg;
    std::string expected;  // a fragment of the one problem reported; empty for a clean sprite
  };
  const std::vector<Case> cases = {
      {"clean",
       open + R"(<rect fill="#EA5A4F" stroke="#4a3b52"/><path fill="none" stroke="#fff"/></svg>)",
       ""},
      {"colour in a comment is fine",
       open + "<!-- fill=\"#123456\" <text> --><rect fill=\"#ea5a4f\"/></svg>", ""},
      {"off-palette fill", open + R"(<rect fill="#123456"/></svg>)", "fill colour '#123456'"},
      {"off-palette stroke in style", open + R"(<rect style="fill:#ea5a4f;stroke:#abcdef"/></svg>)",
       "stroke colour '#abcdef'"},
      {"named colour", open + R"(<rect fill="orange"/></svg>)", "'orange'"},
      {"off-palette gradient stop", open + R"(<stop offset="0" stop-color="#00ff00"/></svg>)",
       "stop-color"},
      {"no viewBox", R"(<svg width="10" height="10"><rect fill="#ea5a4f"/></svg>)", "no viewBox"},
      {"empty viewBox", R"(<svg viewBox="0 0 0 10"><rect fill="#ea5a4f"/></svg>)", "positive size"},
      {"text element", open + "<text>Hi</text></svg>", "<text>"},
      {"use element", open + R"(<use href="#a"/></svg>)", "<use>"},
      {"filter element", open + R"(<filter id="blur"/></svg>)", "<filter>"},
      {"gradient in bounding-box fractions",
       open + R"(<linearGradient id="g" x1="0" y1="0" x2="1" y2="0"></linearGradient></svg>)",
       "x1='0'"},
  };
  for (const auto& c : cases) {
    const auto problems = svgProblems(c.svg, palette);
    if (c.expected.empty()) {
      EXPECT_TRUE(problems.empty()) << c.what << ": " << (problems.empty() ? "" : problems.front());
    } else {
      // An assertion, since front() below needs at least one problem. The gradient case yields
      // four, for x1, y1, x2 and y2 in that order, and the first is compared.
      ASSERT_FALSE(problems.empty()) << c.what;
      EXPECT_NE(problems.front().find(c.expected), std::string::npos)
          << c.what << ": " << problems.front();
    }
  }
  // Gradients in percentages or user-space units are drawn, so they pass.
  EXPECT_TRUE(
      svgProblems(
          open +
              R"(<linearGradient x1="0%" x2="100%"/><radialGradient gradientUnits="userSpaceOnUse" cx="5" cy="5" r="4"/></svg>)",
          palette)
          .empty());
}

TEST(SpriteAssets, PaletteIsNamedLowercaseHex) {
  std::vector<std::string> errors;
  const auto palette = loadPalette(kAssets / "palette.yaml", errors);
  for (const auto& e : errors) ADD_FAILURE() << e;
  // The set counts distinct colours, so twelve names for fewer colours would not be enough.
  EXPECT_GE(palette.size(), 12u) << "a palette this small cannot be the real one";
}

TEST(SpriteAssets, EverySpriteUsesThePaletteAndDrawableSvg) {
  std::vector<std::string> errors;
  const auto palette = loadPalette(kAssets / "palette.yaml", errors);
  // Stops here on a bad palette; otherwise each sprite using a rejected colour would add a
  // misleading failure.
  ASSERT_TRUE(errors.empty()) << errors.front();
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(kAssets / "sprites"))
    if (e.path().extension() == ".svg") files.push_back(e.path());
  // With no files the loop below would pass without having checked anything.
  ASSERT_FALSE(files.empty()) << "no sprites found under " << (kAssets / "sprites");
  // Directory order is unspecified, so sorting keeps the failure report the same from run to run.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const std::string name = file.filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex("[a-z][a-z0-9_]*\\.svg")))
        << name << ": sprite names are lowercase words joined by underscores";
    for (const auto& p : svgProblems(readFile(file), palette))
      ADD_FAILURE() << "sprites/" << name << ": " << p;
  }
}

}  // namespace
