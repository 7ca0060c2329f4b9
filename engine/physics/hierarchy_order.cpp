// Hierarchy order of objects, by their paths of sibling indices.
#include "engine/physics/hierarchy_order.h"

#include <algorithm>

#include "engine/core/object.h"

namespace hw {

std::vector<std::size_t> hierarchyPath(const Object& object) {
  std::vector<std::size_t> path;
  for (const Object* o = &object; o; o = o->parent()) path.push_back(o->siblingIndex());
  std::reverse(path.begin(), path.end());
  return path;
}

bool hierarchyBefore(const Object& a, const Object& b) {
  auto pa = hierarchyPath(a), pb = hierarchyPath(b);
  return std::lexicographical_compare(pa.begin(), pa.end(), pb.begin(), pb.end());
}

}  // namespace hw
