// An authored call: a component's method by name on a target object, with an optional
// argument (buttons, animation events). "Object.SetActive(bool)" is the engine-level action.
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

  // Runs the call; a destroyed target or a missing component does nothing (logged).
  void invoke() const;
  // "MainMenu.PlayBtnClicked" or "SwitchScene.ChangeScene(6)": how scripts address it.
  std::string signature() const;
};

}  // namespace hw
