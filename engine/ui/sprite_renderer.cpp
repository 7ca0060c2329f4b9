// Sorting layers of sprite renderers by name.
#include "engine/ui/sprite_renderer.h"

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace hw {

// Resolves a layer name through the shared table and keeps only the enum value, from which the
// name is read back.
bool SpriteRenderer::setSortingLayer(std::string_view name) {
  auto layer = sortingLayerByName(name);
  if (!layer) {
    log::error("no sorting layer '" + std::string(name) + "' (on '" + object().path() + "')");
    return false;
  }
  layer_ = *layer;
  return true;
}

const std::string& SpriteRenderer::sortingLayerName() const {
  // Without hw:: the name would find this member, which takes no argument.
  return hw::sortingLayerName(layer_);
}

}  // namespace hw
