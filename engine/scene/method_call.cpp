// Binding an authored call to its method, running it, and printing its signature for scripts.
#include "engine/scene/method_call.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/scene/registry.h"

namespace hw {

// Resolves an authored call's names once and keeps pointers to the type and method, which invoke()
// then uses on each run. bind() has to succeed before invoke(), and again after the component,
// method or argument is changed, because invoke() relies on the argument kind checked here.
// signature() works from the authored names alone and needs no binding.
std::string MethodCall::bind() {
  // Clearing first means that a failed second bind() leaves the call unbound, not tied to its
  // earlier method.
  type_ = nullptr;
  resolved_ = nullptr;
  setActive_ = false;
  ArgKind given = argKindOf(arg);
  if (component == "Object") {
    if (method != "SetActive" || given != ArgKind::Bool)
      return "the engine action is Object.SetActive with true or false";
    setActive_ = true;
    return {};
  }
  const TypeInfo* type = Registry::global().byName(component);
  if (!type) return "no component type '" + component + "'";
  const MethodInfo* m = type->method(method);
  if (!m) return component + " has no method '" + method + "'";
  // An int argument may stand for a float one; nothing else converts.
  bool fits = m->arg == given || (m->arg == ArgKind::Float && given == ArgKind::Int);
  if (!fits)
    return component + "." + method + " takes " + argKindName(m->arg) + ", not " +
           argKindName(given);
  type_ = type;
  resolved_ = m;
  return {};
}

void MethodCall::invoke() const {
  Object* o = target.get();
  if (!o) return;  // the target is gone: the call ends silently
  if (setActive_) {
    o->setActive(std::get<bool>(arg));
    return;
  }
  if (!resolved_) {
    log::error("call " + signature() + " on '" + o->path() + "' was never bound");
    return;
  }
  for (auto& c : o->components())
    if (c->type() == type_ && !o->destroyed()) {
      // The registered wrapper for a float method reads the argument with std::get<float>, which
      // throws on an int, so the int that bind() let through is converted here.
      if (resolved_->arg == ArgKind::Float && std::holds_alternative<int>(arg))
        resolved_->call(*c, CallArg(static_cast<float>(std::get<int>(arg))));
      else
        resolved_->call(*c, arg);
      // Only the first matching component is called, and the loop does not go on over a list the
      // method may have changed.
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
      // to_string writes six decimals, so 2.5 is trimmed from "2.500000" to "2.5", and 3 goes
      // through "3." to "3".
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
