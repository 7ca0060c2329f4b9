// The process-wide component registry.
#include "engine/scene/registry.h"

namespace hw {

Registry& Registry::global() {
  static Registry r;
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

std::vector<std::string> Registry::names() const {
  std::vector<std::string> out;
  for (auto& [name, info] : byName_) out.push_back(name);
  return out;
}

}  // namespace hw
