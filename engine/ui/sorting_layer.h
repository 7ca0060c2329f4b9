// The sorting layers of world sprites, bottom to top, and their authored names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hw {

// Drawn in this order; the one list of layers in the engine.
enum class SortingLayer { Background, Default, Drag, Foreground };

// Name → layer pairs in drawing order ("Background", "Default", "Drag", "Foreground").
const std::vector<std::pair<std::string, SortingLayer>>& sortingLayers();
std::optional<SortingLayer> sortingLayerByName(std::string_view name);
const std::string& sortingLayerName(SortingLayer layer);

}  // namespace hw
