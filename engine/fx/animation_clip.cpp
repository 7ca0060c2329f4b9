// Sampling keyframes, and reading clips from scene files with every error placed.
#include "engine/fx/animation_clip.h"

#include <algorithm>
#include <initializer_list>

#include "engine/core/object.h"
#include "engine/fx/animated_property.h"
#include "engine/scene/registry.h"

namespace hw {

// Computes a track's value at a given time, and reads the clips those tracks belong to from scene
// data. Reading descends from the clip list to each clip, then to its tracks and events, with the
// LoadContext collecting errors so that one fault does not stop the rest. Checks that depend on
// other objects or components are deferred until those exist. Sampling does no sorting or checking
// of its own: it relies on the time order that key reading enforces.
float sampleKeys(const std::vector<AnimationKey>& keys, Interpolation mode, float time) {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  // Past these two tests the time lies strictly between the first and last key, so the search
  // below finds a key that has another before it.
  if (time >= keys.back().time) return keys.back().value;
  // The last key at or before `time`: of two keys at one time, the later one holds.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const AnimationKey& k) { return t < k.time; });
  const AnimationKey& b = *next;
  const AnimationKey& a = *(next - 1);
  if (mode == Interpolation::Step) return a.value;
  // The divisor is above zero because a.time <= time < b.time. With keys (1, 10) and (3, 20) at
  // time 1.5, u is 0.25: linear gives 12.5, while smooth turns u into 0.15625 and gives 11.5625.
  float u = (time - a.time) / (b.time - a.time);
  if (mode == Interpolation::Smooth) u = u * u * (3 - 2 * u);
  return lerp(a.value, b.value, u);
}

namespace {

// Reports keys of a map that are not among `known`.
void checkKeys(const DataNode& n, std::initializer_list<const char*> known, const char* what,
               LoadContext& ctx) {
  // An unknown key is reported but does not stop the caller from reading the known ones.
  for (const auto& entry : n.entries()) {
    const std::string key = entry.first.Scalar();
    bool ok = std::any_of(known.begin(), known.end(), [&](const char* k) { return key == k; });
    if (ok) continue;
    std::string list;
    for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
    ctx.error(entry.first, "unknown key '" + key + "' of " + what + " (" + list + ")");
  }
}

// A key time within the clip; `length` < 0 while the clip's length is still to be derived.
bool readTime(const DataNode& n, float length, float& out, LoadContext& ctx) {
  if (!readFloat(n, out, ctx)) return false;
  // With a negative length only the lower bound is tested, since the length will itself be derived
  // from these times.
  if (out < 0 || (length >= 0 && out > length)) {
    ctx.error(n, "time " + std::to_string(out) + " is outside the clip (0 to " +
                     (length >= 0 ? std::to_string(length) : std::string("its length")) + ")");
    return false;
  }
  return true;
}

void readKeys(const DataNode& n, bool boolean, float length, std::vector<AnimationKey>& out,
              LoadContext& ctx) {
  if (!n.IsSequence() || n.size() == 0) {
    ctx.error(n, "keys expects a list of [time, value]");
    return;
  }
  out.clear();
  for (const auto& k : n.items()) {
    if (!k.IsSequence() || k.size() != 2) {
      ctx.error(k, "a key is [time, value]");
      continue;
    }
    AnimationKey key;
    if (!readTime(k[0], length, key.time, ctx)) continue;
    // The words are accepted for boolean properties only, and become 1 and 0, on either side of
    // the 0.5 threshold. A boolean track may also use plain numbers.
    if (boolean && k[1].IsScalar() && (k[1].Scalar() == "true" || k[1].Scalar() == "false")) {
      key.value = k[1].Scalar() == "true" ? 1.f : 0.f;
    } else if (!readFloat(k[1], key.value, ctx)) {
      continue;
    }
    // Compared with the last key kept, not the last one read: for times 0, 2, 1, 3 the 1 is
    // dropped and 3 is accepted after 2. Equal times pass, which gives a track an instant jump.
    if (!out.empty() && key.time < out.back().time) {
      ctx.error(k, "keys must be in time order");
      continue;
    }
    out.push_back(key);
  }
}

void readTrack(const DataNode& n, float length, AnimationTrack& out, LoadContext& ctx) {
  if (!n.IsMap() || !n["property"] || !n["keys"]) {
    ctx.error(n, "a track is {property: NAME, keys: [[time, value], ...]}");
    return;
  }
  checkKeys(n, {"target", "property", "interpolation", "keys"}, "a track", ctx);
  // Stays empty when the property does not resolve; the keys are then read as plain numbers and
  // the deferred component check is skipped.
  PropertyBinding binding;
  if (readString(n["property"], out.property, ctx)) {
    std::string why;
    if (!resolveProperty(out.property, binding, why)) ctx.error(n["property"], why);
  }
  if (const DataNode& i = n["interpolation"])
    readEnum(i, out.interpolation,
             {{"linear", Interpolation::Linear},
              {"step", Interpolation::Step},
              {"smooth", Interpolation::Smooth}},
             ctx);
  // Must follow the resolution above, which decides whether true and false are valid key values.
  readKeys(n["keys"], binding.boolean(), length, out.keys, ctx);
  if (const DataNode& t = n["target"]) readString(t, out.target, ctx);
  // Checked once every object exists: the target child, and the component a method needs.
  ctx.defer(lineOf(n), [target = out.target, type = binding.type](LoadContext& c) {
    Object* o = c.object;
    if (!o) return;
    Object* t = target.empty() ? o : o->find(target);
    if (!t) {
      c.error(c.currentLine, "no child '" + target + "' of '" + o->path() + "' to animate");
      return;
    }
    // A named property has no component type to look for; when the target lacks what it needs,
    // applying it does nothing.
    if (!type) return;
    for (auto& comp : t->components())
      if (comp->type() == type) return;
    c.error(c.currentLine, "object '" + t->path() + "' has no " + type->name + " to animate");
  });
}

void readEvent(const DataNode& n, float length, AnimationEvent& out, LoadContext& ctx) {
  if (!n.IsMap() || !n["time"] || !n["call"]) {
    ctx.error(n, "an event is {time: SECONDS, call: Method, arg: VALUE}");
    return;
  }
  checkKeys(n, {"time", "call", "arg"}, "an event", ctx);
  // The result is ignored on purpose: a bad time is already reported, and the call is still
  // checked.
  readTime(n["time"], length, out.time, ctx);
  if (!readString(n["call"], out.method, ctx)) return;
  if (out.method.find('.') != std::string::npos) {
    ctx.error(n["call"],
              "an event calls a method by its name alone (every component of the "
              "object that has it is called), not '" +
                  out.method + "'");
    return;
  }
  if (const DataNode& a = n["arg"]; a && !readCallArg(a, out.arg, ctx)) return;
  // Checked once every component exists: someone on the object must answer the call.
  ctx.defer(lineOf(n), [method = out.method, given = argKindOf(out.arg)](LoadContext& c) {
    Object* o = c.object;
    if (!o) return;
    const MethodInfo* found = nullptr;
    for (auto& comp : o->components()) {
      const TypeInfo* t = typeInfoOf(*comp);
      const MethodInfo* m = t ? t->method(method) : nullptr;
      if (!m) continue;
      // Remembered so that the error can tell a wrong argument from a missing method. The search
      // goes on, because one component that accepts the argument is enough.
      found = m;
      // A whole number may be given to a method taking a float, but not the reverse.
      if (m->arg == given || (m->arg == ArgKind::Float && given == ArgKind::Int)) return;
    }
    if (found)
      c.error(c.currentLine, "event '" + method + "' takes " + argKindName(found->arg) + ", not " +
                                 argKindName(given));
    else
      c.error(c.currentLine,
              "no component of '" + o->path() + "' has a method '" + method + "' to call");
  });
}

template <class T, class Read>
void readList(const DataNode& n, const char* key, std::vector<T>& out, Read read,
              LoadContext& ctx) {
  const DataNode list = n[key];
  if (!list) return;
  if (!list.IsSequence()) {
    ctx.error(list, std::string(key) + " expects a list");
    return;
  }
  // The path is saved because each element overwrites it. From a base of "[0]", the third track is
  // reported under "[0].tracks[2]", and the base is put back at the end.
  const std::string base = ctx.field;
  // Every element is created before reading, so one that fails keeps its defaults and the others
  // keep their authored positions.
  out.assign(list.size(), T{});
  for (std::size_t i = 0; i < list.size(); ++i) {
    ctx.field = base + "." + key + "[" + std::to_string(i) + "]";
    read(list[i], out[i]);
  }
  ctx.field = base;
}

// The time of the last key or event: a clip's length when none is authored.
float lastTime(const AnimationClip& clip) {
  float t = 0;
  for (auto& track : clip.tracks)
    if (!track.keys.empty()) t = std::max(t, track.keys.back().time);
  // Events need not be in time order, so all are compared, whereas a track's last key is its
  // latest. Keys ending at 1.5 and an event at 2 give 2.
  for (auto& e : clip.events) t = std::max(t, e.time);
  return t;
}

}  // namespace

void readAnimationClip(const DataNode& n, AnimationClip& out, LoadContext& ctx) {
  if (!n.IsMap() || !n["name"]) {
    ctx.error(n, "a clip is {name, length, loop, tracks, events}");
    return;
  }
  checkKeys(n, {"name", "length", "loop", "tracks", "events"}, "a clip", ctx);
  out = AnimationClip{};
  if (readString(n["name"], out.name, ctx) && out.name.empty())
    ctx.error(n["name"], "a clip needs a name");
  // Read before the tracks and events, whose readers check their times against it.
  float length = -1;  // derived from the keys and events when not authored
  if (const DataNode& l = n["length"]) {
    if (readFloat(l, length, ctx) && length <= 0) {
      ctx.error(l, "a clip's length is more than 0 seconds");
      // Back to underived, so that a bad length does not also make the times below count as
      // outside the clip.
      length = -1;
    }
  }
  if (const DataNode loop = n["loop"]) readBool(loop, out.loop, ctx);
  readList(
      n, "tracks", out.tracks,
      [&](const DataNode& t, AnimationTrack& track) { readTrack(t, length, track, ctx); }, ctx);
  readList(
      n, "events", out.events,
      [&](const DataNode& e, AnimationEvent& event) { readEvent(e, length, event, ctx); }, ctx);
  // Runs after both lists are filled. A clip whose only key is at time 0 derives a length of 0 and
  // is reported below.
  out.length = length > 0 ? length : lastTime(out);
  if (out.length <= 0) ctx.error(n, "clip '" + out.name + "' needs a length (length: SECONDS)");
}

void readAnimationClips(const DataNode& n, std::vector<AnimationClip>& out, LoadContext& ctx) {
  if (!n.IsSequence()) {
    ctx.error(n, "expected a list of clips");
    return;
  }
  out.assign(n.size(), AnimationClip{});
  const std::string base = ctx.field;
  for (std::size_t i = 0; i < n.size(); ++i) {
    ctx.field = base + "[" + std::to_string(i) + "]";
    readAnimationClip(n[i], out[i], ctx);
    // Looking only at earlier clips places the error on the later duplicate. Empty names are
    // skipped, so clips that failed to read do not count as duplicates of each other.
    for (std::size_t j = 0; j < i; ++j)
      if (!out[i].name.empty() && out[j].name == out[i].name)
        ctx.error(n[i]["name"], "a second clip named '" + out[i].name + "'");
  }
  ctx.field = base;
}

}  // namespace hw
