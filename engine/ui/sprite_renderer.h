// A world sprite: drawn centred on its object, sorted by layer, order in layer, hierarchy.
#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/scene/asset_refs.h"
#include "engine/ui/rect.h"
#include "engine/ui/sorting_layer.h"

namespace hw {

class Registry;

class SpriteRenderer : public Component {
 public:
  // World units before the object's scale, centred on the object.
  Vec2 size{100, 100};
  // Higher is drawn later (on top) within a sorting layer.
  int orderInLayer = 0;
  bool flipX = false, flipY = false;

  const SpriteRef& sprite() const { return sprite_; }
  void setSprite(SpriteRef s) { sprite_ = std::move(s); }
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  void setAlpha(float a) { color_.a = a; }
  SortingLayer sortingLayer() const { return layer_; }
  void setSortingLayer(SortingLayer layer) { layer_ = layer; }
  // By name ("Drag"); an unknown name is logged and leaves the layer unchanged.
  bool setSortingLayer(std::string_view name);
  const std::string& sortingLayerName() const;

  Rect localRect() const { return Rect::centred({0, 0}, size); }
  // Active in the hierarchy and enabled.
  bool isVisible() const { return isActiveAndEnabled(); }

 private:
  SpriteRef sprite_;
  Color color_{1, 1, 1, 1};
  SortingLayer layer_ = SortingLayer::Default;
  friend void registerUiComponents(Registry&);
};

}  // namespace hw
