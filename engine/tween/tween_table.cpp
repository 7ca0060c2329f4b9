// Table-driven tweens: reads the named arguments, builds a fluent tween, hands it to the runner.
#include "engine/tween/tween_table.h"

#include <cmath>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/tween/tween_runner.h"

namespace hw::tween::table {

// Turns named arguments into a running tween. Each public call passes its kind and mode to
// start(), which reads the arguments into a Call, fills unnamed axes from the object, builds the
// fluent tween and hands it to the object's TweenRunner. An argument that cannot be used is logged
// and skipped, so its default stands and the tween still starts.
static_assert(static_cast<int>(EaseType::linear) == static_cast<int>(Ease::Linear));
static_assert(static_cast<int>(EaseType::easeInOutSine) == static_cast<int>(Ease::InOutSine));
static_assert(static_cast<int>(EaseType::easeOutBack) == static_cast<int>(Ease::OutBack));
static_assert(static_cast<int>(EaseType::spring) == static_cast<int>(Ease::Spring));
static_assert(static_cast<int>(EaseType::spring) + 1 == static_cast<int>(Ease::Count));

// The cast relies on both enums listing the eases in the same order; the asserts above pin the
// first, the last and two between.
Ease toEase(EaseType e) {
  return static_cast<Ease>(e);
}

std::vector<std::pair<std::string, EaseType>> easeTypeNames() {
  std::vector<std::pair<std::string, EaseType>> names;
  for (const EaseEntry& e : easeTable()) {
    // Linear and Spring are spelled out because they take no prefix; an entry named OutBack would
    // become "easeOutBack".
    std::string name = e.ease == Ease::Linear   ? "linear"
                       : e.ease == Ease::Spring ? "spring"
                                                : "ease" + std::string(e.name);
    names.emplace_back(std::move(name), static_cast<EaseType>(e.ease));
  }
  return names;
}

std::vector<std::pair<std::string, LoopType>> loopTypeNames() {
  return {{"none", LoopType::none}, {"loop", LoopType::loop}, {"pingPong", LoopType::pingPong}};
}

Args::Args(std::initializer_list<std::pair<std::string_view, Value>> items) {
  for (const auto& [key, value] : items) set(key, value);
}

// Keys stay unique: setting one again replaces its value in place, so in an initializer list the
// last duplicate wins.
Args& Args::set(std::string_view key, Value value) {
  for (auto& item : items_)
    if (item.first == key) {
      item.second = std::move(value);
      return *this;
    }
  items_.emplace_back(std::string(key), std::move(value));
  return *this;
}

// The pointer leads into items_, so a later set() that adds a key can invalidate it.
const Value* Args::get(std::string_view key) const {
  for (const auto& item : items_)
    if (item.first == key) return &item.second;
  return nullptr;
}

namespace {

enum class Kind { Move, Rotate, Scale };
enum class Mode { To, From, By };

struct Call {
  Kind kind = Kind::Move;
  Mode mode = Mode::To;
  // Optional, so that an axis given as 0 differs from one not named.
  std::optional<float> channel[3];
  std::optional<Vec3> whole;
  float time = 1;
  float speed = 0;
  float delay = 0;
  Ease ease = kDefaultEase;
  LoopType loop = LoopType::none;
  bool local = false;
  bool real = false;
  std::function<void()> onStart, onComplete;
};

const char* callName(Kind k, Mode m) {
  // Rows follow Kind and columns follow Mode; reordering either enum would mislabel the log
  // messages.
  static const char* names[3][3] = {{"moveTo", "moveFrom", "moveBy"},
                                    {"rotateTo", "rotateFrom", "rotateBy"},
                                    {"scaleTo", "scaleFrom", "scaleBy"}};
  return names[static_cast<int>(k)][static_cast<int>(m)];
}

const char* vectorKey(Kind k, Mode m) {
  // By calls take their vector as "amount" alone, so "position" given to moveBy is logged as
  // unknown.
  if (m == Mode::By) return "amount";
  return k == Kind::Move ? "position" : k == Kind::Rotate ? "rotation" : "scale";
}

std::optional<float> number(const Value& v) {
  if (auto* f = std::get_if<float>(&v)) return *f;
  if (auto* d = std::get_if<double>(&v)) return static_cast<float>(*d);
  if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
  return std::nullopt;
}

std::optional<Ease> easeOf(const Value& v) {
  if (auto* e = std::get_if<EaseType>(&v)) return toEase(*e);
  if (auto* s = std::get_if<std::string>(&v))
    for (const auto& [name, type] : easeTypeNames())
      if (name == *s) return toEase(type);
  return std::nullopt;
}

std::optional<LoopType> loopOf(const Value& v) {
  if (auto* l = std::get_if<LoopType>(&v)) return *l;
  if (auto* s = std::get_if<std::string>(&v))
    for (const auto& [name, type] : loopTypeNames())
      if (name == *s) return type;
  return std::nullopt;
}

// Reads every argument into the call; logs each one it cannot use.
void read(Object& o, const Args& args, Call& c) {
  for (const auto& item : args.items()) {
    // Plain references, not a structured binding: clang 14 cannot capture bindings.
    const auto& key = item.first;
    const auto& value = item.second;
    auto bad = [&](const std::string& why) {
      log::error(std::string("tween ") + callName(c.kind, c.mode) + " on " + o.path() +
                 ": argument \"" + key + "\" " + why);
    };
    auto num = [&](float& out) {
      if (auto n = number(value))
        out = *n;
      else
        bad("needs a number");
    };
    auto flag = [&](bool& out) {
      if (auto* b = std::get_if<bool>(&value))
        out = *b;
      else
        bad("needs true or false");
    };
    auto action = [&](std::function<void()>& out) {
      if (auto* f = std::get_if<std::function<void()>>(&value))
        out = *f;
      else
        bad("needs an action");
    };
    if (key == "x" || key == "y" || key == "z") {
      // The letters are consecutive, so "y" gives index 1 and "z" index 2.
      if (auto n = number(value))
        c.channel[key[0] - 'x'] = *n;
      else
        bad("needs a number");
    } else if (key == vectorKey(c.kind, c.mode)) {
      if (auto* v = std::get_if<Vec3>(&value))
        c.whole = *v;
      else
        bad("needs a vector");
    } else if (key == "time") {
      num(c.time);
    } else if (key == "speed") {
      num(c.speed);
    } else if (key == "delay") {
      num(c.delay);
    } else if (key == "easetype") {
      if (auto e = easeOf(value))
        c.ease = *e;
      else
        bad("names no ease");
    } else if (key == "looptype") {
      if (auto l = loopOf(value))
        c.loop = *l;
      else
        bad("names no loop type");
    } else if (key == "islocal" && c.kind != Kind::Scale) {
      flag(c.local);
    } else if (key == "ignoretimescale") {
      flag(c.real);
    } else if (key == "onstart") {
      action(c.onStart);
    } else if (key == "oncomplete") {
      action(c.onComplete);
    } else {
      bad("is unknown");
    }
  }
}

// Must use the same space as the tween start() builds, or unnamed axes would mix local and world
// values.
Vec3 current(const Object& o, const Call& c) {
  switch (c.kind) {
    case Kind::Move:
      return c.local ? o.localPosition() : o.position();
    case Kind::Rotate:
      return c.local ? o.localRotation() : o.rotation();
    case Kind::Scale:
      return o.localScale();
  }
  return {};
}

float& at(Vec3& v, int i) {
  return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

Tween start(Object& o, const Args& args, Kind kind, Mode mode) {
  Call c;
  // Kind and mode come before read(), which needs them to pick the vector's key and to name the
  // call in errors.
  c.kind = kind;
  c.mode = mode;
  read(o, args, c);
  // Named components take the given value; the others keep theirs (By: add nothing).
  Vec3 now = current(o, c);
  Vec3 given = mode == Mode::By ? Vec3{} : now;
  bool named[3];
  for (int i = 0; i < 3; ++i) {
    named[i] = c.channel[i] || c.whole;
    // A single axis beats the vector, whatever the argument order: position (5, 6, 7) with y = 9
    // gives (5, 9, 7). With x = 4 alone and the object at (1, 2, 3), the result is (4, 2, 3) and
    // only x counts as named.
    if (c.channel[i])
      at(given, i) = *c.channel[i];
    else if (c.whole)
      at(given, i) = at(*c.whole, i);
  }

  float duration = c.time;
  // A positive speed overrides time, using the straight distance over all three components. For a
  // By call the given value is already the offset: (3, 4, 0) at speed 2 lasts 5 / 2 = 2.5 seconds.
  if (c.speed > 0) {
    Vec3 d = mode == Mode::By ? given : given - now;
    duration = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) / c.speed;
  }

  Tween t;
  switch (kind) {
    case Kind::Move:
      t = c.local ? tween::moveLocal(o, given, duration) : tween::move(o, given, duration);
      break;
    case Kind::Rotate:
      t = c.local ? tween::rotateLocal(o, given, duration) : tween::rotate(o, given, duration);
      break;
    case Kind::Scale:
      t = tween::scale(o, given, duration);
      break;
  }
  // The values in given date from this call, but a delayed tween takes its start later. The flags
  // settle the end then: By adds its offset to the start value, and an unnamed axis keeps whatever
  // it has at that moment. Shifting kKeepX by 1 or 2 gives kKeepY or kKeepZ.
  if (auto* r = t.system()->find(t.id())) {
    if (mode == Mode::By)
      r->flags |= tween_detail::kRelative;
    else
      for (int i = 0; i < 3; ++i)
        if (!named[i]) r->flags |= static_cast<std::uint16_t>(tween_detail::kKeepX << i);
  }
  t.ease(c.ease).delay(c.delay).realTime(c.real);
  // Either loop type runs endlessly, so such a tween ends only when killed or when its target
  // goes.
  if (c.loop != LoopType::none)
    t.loops(-1, c.loop == LoopType::pingPong ? hw::LoopMode::Yoyo : hw::LoopMode::Restart);
  if (c.onStart) t.onStart(std::move(c.onStart));
  if (c.onComplete) t.onComplete(std::move(c.onComplete));
  // Comes after the keep flags, since a from-tween fixes both ends at once and needs them to leave
  // unnamed axes alone.
  if (mode == Mode::From) t.from();
  auto channel = kind == Kind::Move     ? TweenRunner::Channel::Move
                 : kind == Kind::Rotate ? TweenRunner::Channel::Rotate
                                        : TweenRunner::Channel::Scale;
  // Ends the tween this runner already had on the same channel, so a new move replaces a move but
  // leaves a rotation running.
  TweenRunner::on(o).run(t, channel);
  return t;
}

}  // namespace

Tween moveTo(Object& o, const Args& a) {
  return start(o, a, Kind::Move, Mode::To);
}
Tween moveFrom(Object& o, const Args& a) {
  return start(o, a, Kind::Move, Mode::From);
}
Tween moveBy(Object& o, const Args& a) {
  return start(o, a, Kind::Move, Mode::By);
}
Tween rotateTo(Object& o, const Args& a) {
  return start(o, a, Kind::Rotate, Mode::To);
}
Tween rotateFrom(Object& o, const Args& a) {
  return start(o, a, Kind::Rotate, Mode::From);
}
Tween rotateBy(Object& o, const Args& a) {
  return start(o, a, Kind::Rotate, Mode::By);
}
Tween scaleTo(Object& o, const Args& a) {
  return start(o, a, Kind::Scale, Mode::To);
}
Tween scaleFrom(Object& o, const Args& a) {
  return start(o, a, Kind::Scale, Mode::From);
}

}  // namespace hw::tween::table
