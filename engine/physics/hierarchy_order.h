// Hierarchy order: depth-first from the roots, parents before children, siblings in order.
// Later in this order is drawn later, so it is on top.
#pragma once

#include <cstddef>
#include <vector>

namespace hw {

class Object;

// The sibling indices from the root down to the object (the root's index among the roots
// first); comparing two such paths lexicographically compares hierarchy order.
std::vector<std::size_t> hierarchyPath(const Object& object);
// Whether a comes before b in hierarchy order (an ancestor comes before its descendants).
bool hierarchyBefore(const Object& a, const Object& b);

}  // namespace hw
