// Running an authored call and printing its signature for scripts.
#include "engine/scene/method_call.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/scene/registry.h"

namespace hw {

void MethodCall::invoke() const {
  Object* o = target.get();
  if (!o) return;  // the target is gone: the call ends silently
  if (component == "Object") {
    if (method == "SetActive" && std::holds_alternative<bool>(arg))
      o->setActive(std::get<bool>(arg));
    return;
  }
  const TypeInfo* type = Registry::global().byName(component);
  for (auto& c : o->components())
    if (c->typeInfo() == type && !o->destroyed()) {
      callMethod(*c, method, arg);
      return;
    }
  log::error("call " + signature() + ": object '" + o->path() + "' has no " + component);
}

std::string MethodCall::signature() const {
  std::string s = component + "." + method;
  switch (argKindOf(arg)) {
    case ArgKind::Int:
      return s + "(" + std::to_string(std::get<int>(arg)) + ")";
    case ArgKind::Float: {
      std::string f = std::to_string(std::get<float>(arg));
      while (f.size() > 1 && f.back() == '0') f.pop_back();
      if (f.back() == '.') f.pop_back();
      return s + "(" + f + ")";
    }
    case ArgKind::Bool:
      return s + (std::get<bool>(arg) ? "(true)" : "(false)");
    case ArgKind::String:
      return s + "(" + std::get<std::string>(arg) + ")";
    case ArgKind::None:
      break;
  }
  return s;
}

}  // namespace hw
