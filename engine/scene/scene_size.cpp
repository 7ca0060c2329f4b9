// Counting a scene's objects through its templates, each template's count kept once found.
#include "engine/scene/scene_size.h"

#include <limits>

#include "engine/scene/data_node.h"

namespace hw {
namespace {

std::uint64_t plus(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

}  // namespace

const DataNode* SceneSize::templateUsed(const DataNode& object) const {
  const DataNode& t = object["template"];
  return t.IsScalar() ? templates_(t.Scalar()) : nullptr;
}

std::uint64_t SceneSize::templateObjects(const std::string& name, const DataNode& body) {
  auto it = counted_.find(name);
  if (it != counted_.end()) {
    if (!it->second.counting) return it->second.objects;
    if (selfUse_.empty()) selfUse_ = name;
    return 1;
  }
  counted_[name].counting = true;
  const std::uint64_t n = objects(body);
  counted_[name] = {n, false};
  return n;
}

std::uint64_t SceneSize::objects(const DataNode& object) {
  if (!object.IsMap()) return 0;
  const DataNode* body = templateUsed(object);
  std::uint64_t n = body ? templateObjects(object["template"].Scalar(), *body) : 1;
  for (const DataNode& child : object["children"].items()) n = plus(n, objects(child));
  return n;
}

std::string SceneSize::heaviestChain(const DataNode& object) {
  std::string chain;
  if (templateUsed(object)) chain = "'" + object["template"].Scalar() + "'";
  const DataNode* at = &object;
  // Each step goes one template deeper, so a chain is no longer than the nesting allowed.
  for (int step = 0; step < 32 && at; ++step) {
    if (const DataNode* body = templateUsed(*at)) {
      at = body;
      continue;
    }
    // Among the children, the heaviest template and how many of them use it.
    const DataNode* heaviest = nullptr;
    std::uint64_t most = 1;
    for (const DataNode& child : (*at)["children"].items())
      if (templateUsed(child) && objects(child) > most) {
        heaviest = &child;
        most = objects(child);
      }
    if (!heaviest) break;
    const std::string& name = (*heaviest)["template"].Scalar();
    int uses = 0;
    for (const DataNode& child : (*at)["children"].items())
      if (child.IsMap() && child["template"].IsScalar() && child["template"].Scalar() == name)
        ++uses;
    chain += (chain.empty() ? "'" : " → '") + name + "' (" + std::to_string(uses) +
             (uses == 1 ? " use)" : " uses)");
    at = heaviest;
  }
  return chain;
}

}  // namespace hw
