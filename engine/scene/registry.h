// The component registry: name → factory, typed fields and callable methods.
//
// Each component type registers itself in one small function next to its class:
//
//   void registerLoadingScene(Registry& r) {
//     r.add<LoadingScene>("LoadingScene")
//         .field("fillBar", &LoadingScene::fillBar)
//         .method("next", &LoadingScene::next);
//   }
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/scene/field_codec.h"
#include "engine/scene/type_info.h"

namespace hw {

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class F, class C>
  TypeBuilder& field(std::string name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    info_.fields.push_back(
        {std::move(name), [member](Component& c, const DataNode& node, LoadContext& ctx) {
           Codec<F>::read(node, static_cast<T&>(c).*member, ctx);
         }});
    return *this;
  }

  // An enum field authored by the names of its values.
  template <class E, class C>
  TypeBuilder& enumField(std::string name, E C::*member,
                         std::vector<std::pair<std::string, E>> values) {
    static_assert(std::is_base_of_v<C, T>);
    info_.fields.push_back(
        {std::move(name), [member, values = std::move(values)](Component& c, const DataNode& node,
                                                               LoadContext& ctx) {
           readEnum(node, static_cast<T&>(c).*member, values, ctx);
         }});
    return *this;
  }

  template <class C>
  TypeBuilder& method(std::string name, void (C::*fn)()) {
    return add(std::move(name), ArgKind::None,
               [fn](Component& c, const CallArg&) { (static_cast<T&>(c).*fn)(); });
  }
  template <class C>
  TypeBuilder& method(std::string name, void (C::*fn)(int)) {
    return add(std::move(name), ArgKind::Int, [fn](Component& c, const CallArg& a) {
      (static_cast<T&>(c).*fn)(std::get<int>(a));
    });
  }
  template <class C>
  TypeBuilder& method(std::string name, void (C::*fn)(float)) {
    return add(std::move(name), ArgKind::Float, [fn](Component& c, const CallArg& a) {
      (static_cast<T&>(c).*fn)(std::get<float>(a));
    });
  }
  template <class C>
  TypeBuilder& method(std::string name, void (C::*fn)(bool)) {
    return add(std::move(name), ArgKind::Bool, [fn](Component& c, const CallArg& a) {
      (static_cast<T&>(c).*fn)(std::get<bool>(a));
    });
  }
  template <class C>
  TypeBuilder& method(std::string name, void (C::*fn)(const std::string&)) {
    return add(std::move(name), ArgKind::String, [fn](Component& c, const CallArg& a) {
      (static_cast<T&>(c).*fn)(std::get<std::string>(a));
    });
  }

 private:
  TypeBuilder& add(std::string name, ArgKind kind,
                   std::function<void(Component&, const CallArg&)> call) {
    info_.methods.push_back({std::move(name), kind, std::move(call)});
    return *this;
  }
  TypeInfo& info_;
};

class Registry {
 public:
  // The registry every world and loader uses.
  static Registry& global();

  // A name or a type registered a second time is refused with a log line: the first
  // registration stays (components made from it keep pointing at it).
  template <class T>
  TypeBuilder<T> add(std::string name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = typeid(T);
    info->create = [] { return std::unique_ptr<Component>(makeComponent<T>()); };
    TypeInfo& ref = *info;
    if (!claim(name, typeid(T))) {
      refused_.push_back(std::move(info));  // the builder's calls still need somewhere to go
      return TypeBuilder<T>(ref);
    }
    byType_[typeid(T)] = &ref;
    byName_[name] = std::move(info);
    return TypeBuilder<T>(ref);
  }

  const TypeInfo* byName(std::string_view name) const;
  const TypeInfo* byType(std::type_index type) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
  std::vector<std::unique_ptr<TypeInfo>> refused_;
  bool claim(const std::string& name, std::type_index type) const;
};

}  // namespace hw
