// The table of sorting layer names.
#include "engine/ui/sorting_layer.h"

namespace hw {

// One static table, built on the first call, serves both lookups: a case-sensitive scan by name
// and direct indexing by layer.
const std::vector<std::pair<std::string, SortingLayer>>& sortingLayers() {
  static const std::vector<std::pair<std::string, SortingLayer>> layers = {
      {"Background", SortingLayer::Background},
      {"Default", SortingLayer::Default},
      {"Drag", SortingLayer::Drag},
      {"Foreground", SortingLayer::Foreground},
  };
  return layers;
}

std::optional<SortingLayer> sortingLayerByName(std::string_view name) {
  for (auto& [n, layer] : sortingLayers())
    if (n == name) return layer;
  return std::nullopt;
}

const std::string& sortingLayerName(SortingLayer layer) {
  // The enum value is the row index, so rows must keep the enum's order: Drag is 2, the third row.
  return sortingLayers()[static_cast<std::size_t>(layer)].first;
}

}  // namespace hw
