// An authored call: a component's method on a target object, with an optional argument
// (buttons). "Object.SetActive(bool)" is the engine-level action. The names are resolved once,
// by bind() (the loader calls it); a press then runs the method found, with no lookup by name.
#pragma once

#include <string>

#include "engine/core/handle.h"
#include "engine/scene/type_info.h"

namespace hw {

class Object;

struct MethodCall {
  Handle<Object> target;
  std::string component;  // a registered type name, or "Object"
  std::string method;
  CallArg arg;

  // Resolves the names to the registered type and method and checks the argument; returns
  // why it cannot (empty when bound). Whether the target has the component is the caller's
  // check: the target may not exist yet.
  std::string bind();

  // Runs the bound method on the target's first component of the type; a destroyed target
  // does nothing, a missing component or an unbound call is logged.
  void invoke() const;
  // "MainMenu.PlayBtnClicked" or "SwitchScene.ChangeScene(6)": how scripts address it.
  std::string signature() const;

 private:
  const TypeInfo* type_ = nullptr;
  const MethodInfo* resolved_ = nullptr;
  bool setActive_ = false;  // the engine action
};

}  // namespace hw
