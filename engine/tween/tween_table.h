// The table-driven tween interface: calls take named arguments and run in a TweenRunner.
//
//   tween::table::moveTo(obj, {{"x", 0.f}, {"y", 120.f}, {"time", 1.f}, {"islocal", true},
//                              {"easetype", tween::table::EaseType::easeInOutSine},
//                              {"looptype", tween::table::LoopType::pingPong}});
//
// Arguments (any call): "time" (seconds, default 1), "speed" (units or degrees per second,
// instead of time), "delay", "easetype" (EaseType or its name; default: the shared default
// ease), "looptype" (LoopType or "none" / "loop" / "pingPong"), "ignoretimescale" (bool),
// "onstart" and "oncomplete" (actions). Values: "x", "y", "z" and the whole vector
// ("position" for moves, "rotation" for rotations, "scale" for scales; "amount" for the By
// calls); "islocal" (moves and rotations; default false: world space).
// Contracts:
// - To: the named components go from their values at the start to the given ones; the
//   others keep their current value. From: the named components jump to the given values
//   now and go back to the values they had. By: the given values are added.
// - The tween runs in the object's TweenRunner (added if missing), which holds one tween per
//   channel (move, rotate, scale): a new call replaces the running one of its channel.
// - A bad argument (unknown key, wrong type, unknown ease name) is logged with the object's
//   path and ignored.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace hw::tween::table {

// The curves of the shared ease table under this interface's names, in the same order.
enum class EaseType : std::uint8_t {
  linear,
  easeInSine,
  easeOutSine,
  easeInOutSine,
  easeInQuad,
  easeOutQuad,
  easeInOutQuad,
  easeInCubic,
  easeOutCubic,
  easeInOutCubic,
  easeInQuart,
  easeOutQuart,
  easeInOutQuart,
  easeInQuint,
  easeOutQuint,
  easeInOutQuint,
  easeInExpo,
  easeOutExpo,
  easeInOutExpo,
  easeInCirc,
  easeOutCirc,
  easeInOutCirc,
  easeInBack,
  easeOutBack,
  easeInOutBack,
  easeInElastic,
  easeOutElastic,
  easeInOutElastic,
  easeInBounce,
  easeOutBounce,
  easeInOutBounce,
  spring,
};
// none: play once; loop: restart forever; pingPong: back and forth forever.
enum class LoopType : std::uint8_t { none, loop, pingPong };

Ease toEase(EaseType e);
// Names for scene fields and string arguments: "linear", "spring", "easeInOutSine"...
std::vector<std::pair<std::string, EaseType>> easeTypeNames();
std::vector<std::pair<std::string, LoopType>> loopTypeNames();

using Value = std::variant<float, double, int, bool, Vec3, EaseType, LoopType, std::string,
                           std::function<void()>>;

// The named arguments of one call. A later value of the same key replaces an earlier one.
class Args {
 public:
  Args() = default;
  Args(std::initializer_list<std::pair<std::string_view, Value>> items);
  Args& set(std::string_view key, Value value);
  const Value* get(std::string_view key) const;
  const std::vector<std::pair<std::string, Value>>& items() const { return items_; }

 private:
  std::vector<std::pair<std::string, Value>> items_;
};

Tween moveTo(Object& o, const Args& args);
Tween moveFrom(Object& o, const Args& args);
Tween moveBy(Object& o, const Args& args);
Tween rotateTo(Object& o, const Args& args);
Tween rotateFrom(Object& o, const Args& args);
Tween rotateBy(Object& o, const Args& args);
Tween scaleTo(Object& o, const Args& args);
Tween scaleFrom(Object& o, const Args& args);

}  // namespace hw::tween::table
