// What the core knows of a component's registered type: its name and calls by name. The
// registry (engine/scene) describes each type in full and tells the core how to find one, so
// the core never includes the loader.
#pragma once

#include <string>
#include <string_view>
#include <typeindex>

namespace hw {

class Component;

struct ComponentType {
  std::string name;

  virtual ~ComponentType() = default;
  // Calls a method that takes no argument on a component of this type; false, having logged
  // why, when there is none.
  virtual bool callByName(Component& target, std::string_view method) const = 0;
};

// How the world finds a component's type when the component is attached (null: not
// registered). The registry sets it when it is first used; until then no type is known.
using ComponentTypeLookup = const ComponentType* (*)(std::type_index type);
void setComponentTypeLookup(ComponentTypeLookup lookup);
const ComponentType* findComponentType(std::type_index type);

}  // namespace hw
