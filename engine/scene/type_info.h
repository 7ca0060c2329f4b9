// What the registry knows of one component type: its name, factory, authored fields and the
// methods that buttons, delayed calls and animation events may call by name.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_type.h"

namespace hw {

class LoadContext;
class DataNode;

// The optional argument of a call by name.
using CallArg = std::variant<std::monostate, int, float, bool, std::string>;
enum class ArgKind { None, Int, Float, Bool, String };
ArgKind argKindOf(const CallArg& arg);
const char* argKindName(ArgKind kind);

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const CallArg&)> call;
};

struct FieldInfo {
  std::string name;
  // Reads the authored value into the component; reports errors through the context.
  std::function<void(Component&, const DataNode&, LoadContext&)> load;
};

struct TypeInfo : ComponentType {
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::deque<MethodInfo> methods;  // a deque: bound calls keep pointers to its entries

  const FieldInfo* field(std::string_view fieldName) const;
  const MethodInfo* method(std::string_view methodName) const;
  bool callByName(Component& target, std::string_view method) const override;
};

// A component's registered type in full; null for unregistered test components.
inline const TypeInfo* typeInfoOf(const Component& c) {
  return static_cast<const TypeInfo*>(c.type());
}

// Calls a registered method by name; logs an error and returns false when there is none.
bool callMethod(Component& target, std::string_view method, const CallArg& arg = {});

}  // namespace hw
