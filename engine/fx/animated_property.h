// The properties an animation track can drive, by name: the transform, the active flag, the
// alpha of a sprite or UI graphic, an image's fill amount, properties other modules add, and
// any component method taking a float ("Type.Method").
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace hw {

class Object;
struct MethodInfo;
struct TypeInfo;

struct AnimatedProperty {
  std::string name;
  bool boolean = false;  // sampled stepped; a value of 0.5 or more is true
  // Sets the value on the track's target object; does nothing when the target lacks what
  // the property needs (an alpha on an object with no image).
  std::function<void(Object&, float)> apply;
};

// Adds a property (or replaces the one of that name). Call at registration time.
void addAnimatedProperty(AnimatedProperty property);
const AnimatedProperty* findAnimatedProperty(std::string_view name);
// "position.x, position.y, ...": for error messages.
std::string animatedPropertyNames();

// What a track's property name resolves to: a named property, or a registered component
// type and one of its methods that takes a float.
struct PropertyBinding {
  const AnimatedProperty* property = nullptr;
  const TypeInfo* type = nullptr;
  const MethodInfo* method = nullptr;
  bool boolean() const { return property && property->boolean; }
};

// Resolves a property name; on failure returns false and says why in `error`.
bool resolveProperty(std::string_view name, PropertyBinding& out, std::string& error);

}  // namespace hw
