// Calls by name through the registered type, and argument kinds.
#include "engine/scene/type_info.h"

#include "engine/core/component.h"
#include "engine/core/log.h"

namespace hw {

// Finds a component type's fields and methods by name and calls a method with at most one
// argument. callMethod looks up the target's registered type, compares the argument's kind with
// the declared one, and logs and refuses a mismatch before anything runs. The kind comes from the
// position in CallArg, so the cases here must follow the order of that variant's alternatives.
ArgKind argKindOf(const CallArg& arg) {
  switch (arg.index()) {
    case 1:
      return ArgKind::Int;
    case 2:
      return ArgKind::Float;
    case 3:
      return ArgKind::Bool;
    case 4:
      return ArgKind::String;
    default:
      return ArgKind::None;
  }
}

const char* argKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::Int:
      return "int";
    case ArgKind::Float:
      return "float";
    case ArgKind::Bool:
      return "bool";
    case ArgKind::String:
      return "string";
    case ArgKind::None:
      break;
  }
  return "no argument";
}

const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
  for (auto& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view methodName) const {
  for (auto& m : methods)
    if (m.name == methodName) return &m;
  return nullptr;
}

// Passes no argument, so only methods declared without one can succeed. The lookup uses the
// target's own type.
bool TypeInfo::callByName(Component& target, std::string_view methodName) const {
  return callMethod(target, methodName);
}

bool callMethod(Component& target, std::string_view method, const CallArg& arg) {
  const TypeInfo* type = typeInfoOf(target);
  // An unregistered component has no type and ends in the same "no method" error.
  const MethodInfo* m = type ? type->method(method) : nullptr;
  if (!m) {
    log::error("no method '" + std::string(method) + "' on " + target.typeName());
    return false;
  }
  if (m->arg != argKindOf(arg)) {
    // An int argument may stand for a float one; nothing else converts.
    if (m->arg == ArgKind::Float && argKindOf(arg) == ArgKind::Int) {
      // Converted before the call, so a float method given 3 receives 3.0f.
      m->call(target, CallArg(static_cast<float>(std::get<int>(arg))));
      return true;
    }
    log::error(target.typeName() + "." + m->name + " takes " + argKindName(m->arg) + ", not " +
               argKindName(argKindOf(arg)));
    return false;
  }
  m->call(target, arg);
  return true;
}

}  // namespace hw
