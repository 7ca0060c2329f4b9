// How many objects a scene file expands to once its templates are put in, counted on the
// parsed text before a single object is made: ten uses of a template of ten uses of ... is a
// few lines that would otherwise build objects until memory runs out.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace hw {

class DataNode;

// More objects than this in one scene is a template that multiplies, not a level: the largest
// real scene (the house front) builds 162.
inline constexpr std::uint64_t kMaxSceneObjects = 100'000;

class SceneSize {
 public:
  // The body of a template by name; null when there is none (the build reports it).
  using Templates = std::function<const DataNode*(std::string_view name)>;
  explicit SceneSize(Templates templates) : templates_(std::move(templates)) {}

  // The objects `object` (an object node of a scene or template) expands to, with every
  // template use in full; stops growing at UINT64_MAX. A parameter's value placed as a
  // child is not seen here: the build counts what it makes as well.
  std::uint64_t objects(const DataNode& object);
  // The template uses that make most of that count, outermost first:
  // "'Forest' (3 uses) → 'Tree' (10 uses)".
  std::string heaviestChain(const DataNode& object);
  // The first template found to use itself, directly or through others; empty when none.
  const std::string& selfUse() const { return selfUse_; }

 private:
  struct Counted {
    std::uint64_t objects = 0;
    bool counting = false;  // being counted: met again, the template uses itself
  };
  const DataNode* templateUsed(const DataNode& object) const;
  std::uint64_t templateObjects(const std::string& name, const DataNode& body);

  Templates templates_;
  std::map<std::string, Counted, std::less<>> counted_;
  std::string selfUse_;
};

}  // namespace hw
