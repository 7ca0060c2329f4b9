// The table of animatable properties and the resolution of track property names.
#include "engine/fx/animated_property.h"

#include <map>
#include <memory>

#include "engine/core/object.h"
#include "engine/scene/registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite_renderer.h"

namespace hw {
namespace {

using Table = std::map<std::string, std::unique_ptr<AnimatedProperty>, std::less<>>;

// Single-axis setters read the whole vector and put back the other two components, so tracks on
// position.x and position.y can drive one object without undoing each other.
void addTransformProperties(Table& t) {
  auto add = [&t](std::string name, bool boolean, std::function<void(Object&, float)> apply) {
    // The name is copied, not moved, because the next line still needs it as the map key.
    auto p = std::make_unique<AnimatedProperty>(AnimatedProperty{name, boolean, std::move(apply)});
    t[name] = std::move(p);
  };
  add("position.x", false, [](Object& o, float v) {
    Vec3 p = o.localPosition();
    o.setLocalPosition({v, p.y, p.z});
  });
  add("position.y", false, [](Object& o, float v) {
    Vec3 p = o.localPosition();
    o.setLocalPosition({p.x, v, p.z});
  });
  add("position.z", false, [](Object& o, float v) {
    Vec3 p = o.localPosition();
    o.setLocalPosition({p.x, p.y, v});
  });
  // Writes all three axes, so combined with a scale.x or scale.y track on the same object,
  // whichever is applied last decides that axis.
  add("scale", false, [](Object& o, float v) { o.setLocalScale({v, v, v}); });
  add("scale.x", false, [](Object& o, float v) {
    Vec3 s = o.localScale();
    o.setLocalScale({v, s.y, s.z});
  });
  add("scale.y", false, [](Object& o, float v) {
    Vec3 s = o.localScale();
    o.setLocalScale({s.x, v, s.z});
  });
  add("rotation", false, [](Object& o, float v) {
    Vec3 r = o.localRotation();
    o.setLocalRotation({r.x, r.y, v});
  });
  add("active", true, [](Object& o, float v) { o.setActive(v >= 0.5f); });
}

void addLookProperties(Table& t) {
  auto add = [&t](std::string name, std::function<void(Object&, float)> apply) {
    auto p = std::make_unique<AnimatedProperty>(AnimatedProperty{name, false, std::move(apply)});
    t[name] = std::move(p);
  };
  // A sprite renderer first, else a UI graphic (image, raw image, text).
  add("alpha", [](Object& o, float v) {
    // An object with both components has only its sprite renderer changed.
    if (auto* s = o.getComponent<SpriteRenderer>())
      s->setAlpha(v);
    else if (auto* g = o.getComponent<Graphic>())
      g->setAlpha(v);
  });
  add("fillAmount", [](Object& o, float v) {
    if (auto* i = o.getComponent<Image>()) i->setFillAmount(v);
  });
}

Table& table() {
  // Built on first use, with the built-in entries in place before any caller sees the table.
  // Registration therefore works even during static initialisation, and an added property can
  // replace a built-in one.
  static Table t = [] {
    Table init;
    addTransformProperties(init);
    addLookProperties(init);
    return init;
  }();
  return t;
}

}  // namespace

void addAnimatedProperty(AnimatedProperty property) {
  // Copied out first, since the move on the next line may empty the property's own name before it
  // serves as the key.
  std::string name = property.name;
  // Replacing an entry destroys the old property, so pointers and bindings obtained earlier for
  // that name dangle. Adding other names leaves them valid.
  table()[name] = std::make_unique<AnimatedProperty>(std::move(property));
}

const AnimatedProperty* findAnimatedProperty(std::string_view name) {
  auto it = table().find(name);
  return it == table().end() ? nullptr : it->second.get();
}

std::string animatedPropertyNames() {
  std::string s;
  for (auto& [name, p] : table()) s += (s.empty() ? "" : ", ") + name;
  return s;
}

bool resolveProperty(std::string_view name, PropertyBinding& out, std::string& error) {
  // Cleared first, so a failed lookup leaves an empty binding, not the previous one.
  out = {};
  // The whole name is tried before it is split, so "position.x" is found here and never taken for
  // a type called "position".
  if (const AnimatedProperty* p = findAnimatedProperty(name)) {
    out.property = p;
    return true;
  }
  auto dot = name.find('.');
  if (dot != std::string_view::npos) {
    const TypeInfo* type = Registry::global().byName(name.substr(0, dot));
    const MethodInfo* m = type ? type->method(name.substr(dot + 1)) : nullptr;
    if (m && m->arg == ArgKind::Float) {
      out.type = type;
      out.method = m;
      return true;
    }
    // A known method with the wrong argument gets its own message; an unknown type or method falls
    // through to the general one.
    if (type && m) {
      error = "'" + std::string(name) + "' takes " + argKindName(m->arg) +
              ", a track needs a method taking a float";
      return false;
    }
  }
  error = "unknown property '" + std::string(name) + "' (" + animatedPropertyNames() +
          ", or Component.Method taking a float)";
  return false;
}

}  // namespace hw
