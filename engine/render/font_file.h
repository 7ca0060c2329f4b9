// Finds the text font file at run time: shipped with the content (Android packs it in the
// APK's assets), else in a system font folder, else as fontconfig reports it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/device/content.h"

namespace hw {

inline constexpr std::string_view kFontFile = "DejaVuSans.ttf";
inline constexpr std::string_view kBoldFontFile = "DejaVuSans-Bold.ttf";

// The paths tried, in order, for a font file: the content's assets/fonts/, then each data
// folder of `dataDirs` (a XDG_DATA_DIRS-style list; empty: /usr/local/share:/usr/share)
// under fonts/truetype/dejavu/ and fonts/TTF/.
std::vector<std::string> fontCandidates(const Content& content, std::string_view file,
                                        std::string_view dataDirs);
// The first candidate that opens, else what `fc-match` names for the file's family; none
// when the font is nowhere (the caller logs it).
std::optional<std::string> findFontFile(const Content& content, std::string_view file);

}  // namespace hw
