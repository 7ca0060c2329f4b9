// Codecs for the scalar, vector, colour, reference and call field types.
#include "engine/scene/field_codec.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/scene/registry.h"

namespace hw {
namespace {

// Turns authored YAML nodes into field values: the scalar and vector readers check the node's
// kind, convert its text and either store the result or report an error at the node. References to
// objects and components cannot be looked up while the scene is still being built, so their
// readers queue a fix-up on the load context that writes the field later, through a reference to
// it. A method call mixes both: its names and argument are read at once, its target and binding
// are settled by queued fix-ups.
bool scalar(const DataNode& n, std::string& out) {
  if (!n.IsScalar()) return false;
  out = n.Scalar();
  return true;
}

// A number that a float holds: "1e39" would become infinity (and a NaN or infinite position
// poisons every transform below it).
bool parseFloat(const std::string& s, float& out) {
  double v = 0;
  // The range is tested on the double, because casting a value beyond the float range is undefined
  // behaviour.
  if (!parseNumber(s, v) || std::abs(v) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(v);
  return true;
}

// The whole text must be consumed: "12px" stops at the 'p' and fails, and "3000000000" fails as
// out of range for a 32-bit int. from_chars takes neither a leading space nor a plus sign.
bool parseInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool readFloats(const DataNode& n, float* out, std::size_t minCount, std::size_t maxCount,
                LoadContext& ctx, const char* what) {
  // The upper bound also protects the caller's buffer, which must hold at least maxCount floats.
  if (!n.IsSequence() || n.size() < minCount || n.size() > maxCount) {
    ctx.error(n, std::string("expected ") + what);
    return false;
  }
  for (std::size_t i = 0; i < n.size(); ++i) {
    std::string s;
    if (!scalar(n[i], s) || !parseFloat(s, out[i])) {
      ctx.error(n, std::string("expected ") + what);
      return false;
    }
  }
  return true;
}

}  // namespace

bool readBool(const DataNode& n, bool& out, LoadContext& ctx) {
  std::string s;
  if (scalar(n, s) && (s == "true" || s == "false")) {
    out = s == "true";
    return true;
  }
  ctx.error(n, "expected true or false");
  return false;
}

bool readInt(const DataNode& n, int& out, LoadContext& ctx) {
  std::string s;
  if (scalar(n, s) && parseInt(s, out)) return true;
  ctx.error(n, "expected a whole number");
  return false;
}

bool readFloat(const DataNode& n, float& out, LoadContext& ctx) {
  std::string s;
  if (scalar(n, s) && parseFloat(s, out)) return true;
  ctx.error(n, "expected a number");
  return false;
}

bool readString(const DataNode& n, std::string& out, LoadContext& ctx) {
  if (scalar(n, out)) return true;
  ctx.error(n, "expected a text");
  return false;
}

bool readVec2(const DataNode& n, Vec2& out, LoadContext& ctx) {
  // Items land in a local array first, so a list whose second item is bad leaves `out` untouched.
  float v[2] = {0, 0};
  if (!readFloats(n, v, 2, 2, ctx, "[x, y]")) return false;
  out = {v[0], v[1]};
  return true;
}

bool readVec3(const DataNode& n, Vec3& out, LoadContext& ctx) {
  float v[3] = {0, 0, 0};
  if (!readFloats(n, v, 2, 3, ctx, "[x, y] or [x, y, z]")) return false;
  // A two-item list keeps the z the field already had: [1, 2] over a z of 5 gives (1, 2, 5).
  out = {v[0], v[1], n.size() == 3 ? v[2] : out.z};
  return true;
}

bool readColor(const DataNode& n, Color& out, LoadContext& ctx) {
  std::string s;
  if (scalar(n, s)) {
    auto hex = [&](std::size_t at) { return std::strtol(s.substr(at, 2).c_str(), nullptr, 16); };
    // strtol stops quietly at a character that is not a hex digit, so the digits after the '#' are
    // checked beforehand.
    bool digits = s.size() > 1 && s.find_first_not_of("0123456789abcdefABCDEF", 1) == s.npos;
    if (s[0] == '#' && digits && (s.size() == 7 || s.size() == 9)) {
      // "#ff8000" splits at offsets 1, 3 and 5 into 255, 128 and 0, giving about (1, 0.5, 0) with
      // alpha 1, since only the nine-character form carries its own alpha.
      out = {hex(1) / 255.f, hex(3) / 255.f, hex(5) / 255.f, s.size() == 9 ? hex(7) / 255.f : 1};
      return true;
    }
    ctx.error(n, "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
    return false;
  }
  // The fourth 1 is the alpha that a three-item list ends up with.
  float v[4] = {1, 1, 1, 1};
  if (!readFloats(n, v, 3, 4, ctx, "a colour [r, g, b] or [r, g, b, a] in 0..1")) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

// The argument's type is inferred by trying the narrowest reading first. "6" becomes an int
// although it would also parse as a float, "0.5" becomes a float, and what fits nothing else stays
// text. A whole number too large for an int, such as "3000000000", falls through to float.
bool readCallArg(const DataNode& n, CallArg& out, LoadContext& ctx) {
  std::string s;
  if (!scalar(n, s)) {
    ctx.error(n, "expected an argument (a number, true/false or a text)");
    return false;
  }
  int i;
  float f;
  if (s == "true" || s == "false")
    out = s == "true";
  else if (parseInt(s, i))
    out = i;
  else if (parseFloat(s, f))
    out = f;
  else
    out = s;
  return true;
}

void readObjectRef(const DataNode& n, Handle<Object>& out, LoadContext& ctx) {
  if (n.IsNull()) {
    out = nullptr;
    return;
  }
  std::string path;
  if (!readString(n, path, ctx)) return;
  // The fix-up captures `out` by reference but copies the path, so the field must keep its address
  // until runDeferred() while the node may go away. If the path finds nothing, the field keeps its
  // value.
  ctx.defer(lineOf(n), [&out, path](LoadContext& c) {
    Object* o = c.resolvePath(path);
    if (!o)
      c.error(c.currentLine, "no object '" + path + "'");
    else
      out = o;
  });
}

void readComponentRef(const DataNode& n, const std::type_info& type,
                      std::function<bool(Component*)> assign, LoadContext& ctx) {
  if (n.IsNull()) return;
  std::string path;
  if (!readString(n, path, ctx)) return;
  // Holding `type` by reference is fine for the result of a typeid expression, which lives until
  // the program ends. `assign` both tests a component and stores it, so the search ends at the
  // first one it accepts.
  ctx.defer(lineOf(n), [&type, path, assign = std::move(assign)](LoadContext& c) {
    Object* o = c.resolvePath(path);
    if (!o) {
      c.error(c.currentLine, "no object '" + path + "'");
      return;
    }
    // The first component that is of the type or derives from it.
    for (auto& comp : o->components())
      if (assign(comp.get())) return;
    const TypeInfo* info = Registry::global().byType(type);
    c.error(c.currentLine,
            "object '" + path + "' has no " + (info ? info->name : std::string("such component")));
  });
}

void readMethodCall(const DataNode& n, MethodCall& out, LoadContext& ctx) {
  if (!n.IsMap() || !n["target"] || !n["call"]) {
    ctx.error(n, "expected {target: PATH, call: Component.Method, arg: VALUE}");
    return;
  }
  // An unknown key is reported but does not stop the reading, so one load can show further
  // mistakes in the same call.
  for (auto& [k, v] : n.entries()) {
    const std::string& key = k.Scalar();
    if (key != "target" && key != "call" && key != "arg")
      ctx.error(k, "unknown key '" + key + "' of a call");
  }
  std::string call;
  if (!readString(n["call"], call, ctx)) return;
  // The split is at the first dot, with text required on both sides: "SwitchScene.ChangeScene" has
  // it at 11, leaving "SwitchScene" and "ChangeScene", while ".Next" and "Menu." are refused.
  auto dot = call.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == call.size()) {
    ctx.error(n["call"], "expected Component.Method, not '" + call + "'");
    return;
  }
  out.component = call.substr(0, dot);
  out.method = call.substr(dot + 1);
  if (n["arg"] && !readCallArg(n["arg"], out.arg, ctx)) return;
  // This must come before the defer below: fix-ups run in the order they were queued, and the
  // binding step reads the target this one fills in.
  readObjectRef(n["target"], out.target, ctx);
  // Bound once the target exists, which must have the component.
  ctx.defer(lineOf(n), [&out](LoadContext& c) {
    Object* target = out.target.get();
    if (!target) return;  // already reported
    // The presence check is skipped when the name is not registered, as for the engine action
    // "Object"; bind() then judges the name itself.
    if (const TypeInfo* type = Registry::global().byName(out.component)) {
      bool present = false;
      for (auto& comp : target->components())
        if (comp->type() == type) present = true;
      // The type must match exactly here, unlike in a component reference, because invoke()
      // compares types the same way and would not find a derived component.
      if (!present) {
        c.error(c.currentLine, "object '" + target->path() + "' has no " + out.component);
        return;
      }
    }
    if (std::string why = out.bind(); !why.empty()) c.error(c.currentLine, why);
  });
}

namespace {

// Reads an asset's name (null clears it); true when a name is set that the content lacks.
bool readAssetName(const DataNode& n, std::string& name, const char* kind, LoadContext& ctx) {
  if (n.IsNull()) {
    name.clear();
    return false;
  }
  if (!readString(n, name, ctx)) return false;
  // A missing asset still leaves its name in the field, which the callers use for their message. A
  // node that is not text returns false above, so it is not reported twice.
  return ctx.assetExists && !ctx.assetExists(kind, name);
}

}  // namespace

void readSprite(const DataNode& n, SpriteRef& out, LoadContext& ctx) {
  if (readAssetName(n, out.name, "sprite", ctx))
    ctx.error(n, "no sprite '" + out.name + "' (assets/sprites/" + out.name + ".svg)");
}

void readClip(const DataNode& n, ClipRef& out, LoadContext& ctx) {
  if (readAssetName(n, out.name, "sound", ctx)) ctx.error(n, "no sound '" + out.name + "'");
}

std::string describeEnumChoices(const std::vector<std::string>& names) {
  std::string s;
  for (auto& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

}  // namespace hw
