// The authored fields of the draggable item types, for their registration.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/fx/particle_system.h"
#include "engine/scene/registry.h"
#include "game/interaction/draggable_item.h"

namespace hw {

// Gives Drag and KitchenDrag one shared list of authored fields; each passes its own type builder,
// and the member pointers refer to their common base.
template <class T>
void DraggableItem::registerFields(TypeBuilder<T>& type) {
  // start() overwrites originalScale, and an accepted touch down overwrites originalPosition and
  // assemblingScale, so authored values of these last only until then.
  type.field("originalScale", &DraggableItem::originalScale)
      .field("originalPosition", &DraggableItem::originalPosition)
      .field("isColide", &DraggableItem::isColide)
      .field("isAssembling", &DraggableItem::isAssembling)
      .field("assemblingScale", &DraggableItem::assemblingScale)
      .field("isAnimate", &DraggableItem::isAnimate)
      .field("showIndicator", &DraggableItem::showIndicator)
      .field("ind", &DraggableItem::ind)
      .field("isTranslate", &DraggableItem::isTranslate)
      .field("particlesOnTap", &DraggableItem::particlesOnTap)
      .field("audioOnInteraction", &DraggableItem::audioOnInteraction);
}

}  // namespace hw
