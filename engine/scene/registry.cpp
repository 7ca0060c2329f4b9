// The process-wide component registry.
#include "engine/scene/registry.h"

#include "engine/core/log.h"

namespace hw {

// Holds the single table of component types, looked up by name for authored files and by C++ type
// for live components. The first call to global() also hands the by-type lookup to the component
// code, so that link exists only from then on.
Registry& Registry::global() {
  static Registry r;
  // The world finds the types of attached components here.
  static const bool lookupSet = [] {
    setComponentTypeLookup(
        [](std::type_index type) -> const ComponentType* { return r.byType(type); });
    return true;
  }();
  (void)lookupSet;
  return r;
}

const TypeInfo* Registry::byName(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::byType(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

// Only checks and logs; add() does the inserting. Name and type are tested separately, so one
// class under two names is refused just as two classes under one name are.
bool Registry::claim(const std::string& name, std::type_index type) const {
  if (const TypeInfo* taken = byName(name)) {
    log::error("component type name '" + name + "' is registered twice" +
               (taken->type == type ? "" : " (by two different types)") +
               "; the first registration stays");
    return false;
  }
  if (const TypeInfo* same = byType(type)) {
    log::error("component type '" + same->name + "' is registered again as '" + name +
               "'; the first registration stays");
    return false;
  }
  return true;
}

// The names come out sorted, as byName_ is an ordered map.
std::vector<std::string> Registry::names() const {
  std::vector<std::string> out;
  for (auto& [name, info] : byName_) out.push_back(name);
  return out;
}

}  // namespace hw
