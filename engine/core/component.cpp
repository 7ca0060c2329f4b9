// Component basics: enabling and the active-and-enabled test.
#include "engine/core/component.h"

#include "engine/core/component_type.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace hw {

namespace {
ComponentTypeLookup typeLookup = nullptr;
}  // namespace

void setComponentTypeLookup(ComponentTypeLookup lookup) {
  typeLookup = lookup;
}

// Gives null until a lookup has been installed.
const ComponentType* findComponentType(std::type_index type) {
  return typeLookup ? typeLookup(type) : nullptr;
}

Component::~Component() {
  handles::release(handle_);
}

// Needs an owning object; object_ is not checked here.
World& Component::world() const {
  return object_->world();
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored before the world is told, so the world sees the new value; without an object only the
  // flag changes.
  enabled_ = enabled;
  if (object_) object_->world().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

const std::string& Component::typeName() const {
  // Static, so the returned reference stays valid after the call.
  static const std::string unnamed = "Component";
  return type_ ? type_->name : unnamed;
}

}  // namespace hw
