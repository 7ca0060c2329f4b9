// Reading authored field values from scene-file nodes, one codec per field type.
// Codecs report errors through the load context and leave the field as constructed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/scene/asset_refs.h"
#include "engine/scene/data_node.h"
#include "engine/scene/load_context.h"
#include "engine/scene/method_call.h"

namespace hw {

template <class T, class = void>
struct Codec;

// Scalars: each returns false (after reporting) when the node is not of its type.
bool readBool(const DataNode& n, bool& out, LoadContext& ctx);
bool readInt(const DataNode& n, int& out, LoadContext& ctx);
bool readFloat(const DataNode& n, float& out, LoadContext& ctx);
bool readString(const DataNode& n, std::string& out, LoadContext& ctx);
bool readVec2(const DataNode& n, Vec2& out, LoadContext& ctx);
bool readVec3(const DataNode& n, Vec3& out, LoadContext& ctx);
// "#rrggbb", "#rrggbbaa" or [r, g, b] / [r, g, b, a] in 0..1.
bool readColor(const DataNode& n, Color& out, LoadContext& ctx);
bool readCallArg(const DataNode& n, CallArg& out, LoadContext& ctx);
// Resolves an object path once every object exists; `out` must stay where it is.
void readObjectRef(const DataNode& n, Handle<Object>& out, LoadContext& ctx);
// A component reference: the path of an object that must carry a component of that type.
void readComponentRef(const DataNode& n, const std::type_info& type,
                      std::function<bool(Component*)> assign, LoadContext& ctx);
void readMethodCall(const DataNode& n, MethodCall& out, LoadContext& ctx);
void readSprite(const DataNode& n, SpriteRef& out, LoadContext& ctx);
void readClip(const DataNode& n, ClipRef& out, LoadContext& ctx);
std::string describeEnumChoices(const std::vector<std::string>& names);

template <>
struct Codec<bool> {
  static void read(const DataNode& n, bool& v, LoadContext& c) { readBool(n, v, c); }
};
template <>
struct Codec<int> {
  static void read(const DataNode& n, int& v, LoadContext& c) { readInt(n, v, c); }
};
template <>
struct Codec<float> {
  static void read(const DataNode& n, float& v, LoadContext& c) { readFloat(n, v, c); }
};
template <>
struct Codec<std::string> {
  static void read(const DataNode& n, std::string& v, LoadContext& c) { readString(n, v, c); }
};
template <>
struct Codec<Vec2> {
  static void read(const DataNode& n, Vec2& v, LoadContext& c) { readVec2(n, v, c); }
};
template <>
struct Codec<Vec3> {
  static void read(const DataNode& n, Vec3& v, LoadContext& c) { readVec3(n, v, c); }
};
template <>
struct Codec<Color> {
  static void read(const DataNode& n, Color& v, LoadContext& c) { readColor(n, v, c); }
};
template <>
struct Codec<SpriteRef> {
  static void read(const DataNode& n, SpriteRef& v, LoadContext& c) { readSprite(n, v, c); }
};
template <>
struct Codec<ClipRef> {
  static void read(const DataNode& n, ClipRef& v, LoadContext& c) { readClip(n, v, c); }
};
template <>
struct Codec<MethodCall> {
  static void read(const DataNode& n, MethodCall& v, LoadContext& c) { readMethodCall(n, v, c); }
};
template <>
struct Codec<Handle<Object>> {
  static void read(const DataNode& n, Handle<Object>& v, LoadContext& c) { readObjectRef(n, v, c); }
};

// Component references: Handle<Image>, Handle<AudioSource>, ...
template <class T>
struct Codec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void read(const DataNode& n, Handle<T>& v, LoadContext& c) {
    readComponentRef(
        n, typeid(T),
        [&v](Component* comp) {
          T* t = dynamic_cast<T*>(comp);
          if (t) v = Handle<T>(t);
          return t != nullptr;
        },
        c);
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static void read(const DataNode& n, std::vector<T>& v, LoadContext& c) {
    if (!n.IsSequence()) {
      c.error(n, "expected a list");
      return;
    }
    // Sized once before reading so deferred references into elements stay valid; a list
    // read before (a template's) may have fix-ups pending into its elements.
    if (!v.empty()) c.retire(std::make_shared<std::vector<T>>(std::move(v)));
    v.assign(n.size(), T{});
    std::string base = c.field;
    for (std::size_t i = 0; i < n.size(); ++i) {
      c.field = base + "[" + std::to_string(i) + "]";
      Codec<T>::read(n[i], v[i], c);
    }
    c.field = base;
  }
};

// The fields of a plain record authored as a map (an entry of a table such as a sound list):
//
//   template <> struct Codec<Sound> {
//     static void read(const DataNode& n, Sound& v, LoadContext& c) {
//       static const auto fields =
//           RecordFields<Sound>().field("name", &Sound::name).field("loop", &Sound::loop);
//       fields.read(n, v, c);
//     }
//   };
template <class T>
class RecordFields {
 public:
  template <class F>
  RecordFields&& field(std::string name, F T::*member) && {
    fields_.push_back({std::move(name), [member](T& record, const DataNode& n, LoadContext& c) {
                         Codec<F>::read(n, record.*member, c);
                       }});
    return std::move(*this);
  }
  void read(const DataNode& n, T& out, LoadContext& ctx) const {
    if (!n.IsMap()) {
      ctx.error(n, "expected a map of " + names());
      return;
    }
    const std::string base = ctx.field;
    for (auto& [k, v] : n.entries()) {
      const Field* f = nullptr;
      for (auto& candidate : fields_)
        if (candidate.name == k.Scalar()) f = &candidate;
      if (!f) {
        ctx.error(k, "unknown key '" + k.Scalar() + "' (" + names() + ")");
        continue;
      }
      ctx.field = base + "." + f->name;
      f->read(out, v, ctx);
      ctx.field = base;
    }
  }

 private:
  struct Field {
    std::string name;
    std::function<void(T&, const DataNode&, LoadContext&)> read;
  };
  std::string names() const {
    std::string s;
    for (auto& f : fields_) s += (s.empty() ? "" : ", ") + f.name;
    return s;
  }
  std::vector<Field> fields_;
};

template <class E>
void readEnum(const DataNode& n, E& out, const std::vector<std::pair<std::string, E>>& values,
              LoadContext& ctx) {
  std::string name;
  if (!readString(n, name, ctx)) return;
  for (auto& [k, v] : values)
    if (k == name) {
      out = v;
      return;
    }
  std::vector<std::string> names;
  for (auto& kv : values) names.push_back(kv.first);
  ctx.error(n, "unknown value '" + name + "' (one of " + describeEnumChoices(names) + ")");
}

}  // namespace hw
