// The scene-file loader: parsing (libyaml), templates, objects, components and fields.
//
// Sections: build list · object nodes · component nodes · templates and includes · check.
#include "engine/scene/scene_files.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/data_node.h"
#include "engine/scene/registry.h"

namespace hw {
namespace {

constexpr int kMaxTemplateDepth = 16;

std::string stem(const std::string& file) {
  auto slash = file.find_last_of('/');
  std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
  return base.substr(0, base.find('.'));
}

std::string fieldNames(const TypeInfo& type) {
  std::string s;
  for (auto& f : type.fields) s += (s.empty() ? "" : ", ") + f.name;
  return s.empty() ? "none" : s;
}

class Builder {
 public:
  Builder(World& world, LoadContext& ctx, const Content& content)
      : world_(world), ctx_(ctx), content_(content) {}

  void readIncludes(const DataNode& list) {
    if (!list.IsSequence()) {
      ctx_.error(list, "include expects a list of files under scenes/");
      return;
    }
    for (const auto& item : list.items()) {
      std::string file;
      if (!readString(item, file, ctx_)) continue;
      if (file.find("..") != std::string::npos || file.starts_with("/")) {
        ctx_.error(item, "include '" + file + "' must name a file under scenes/");
        continue;
      }
      auto text = content_.read("scenes/" + file);
      if (!text) {
        ctx_.error(item, "cannot read included file 'scenes/" + file + "'");
        continue;
      }
      auto root = parseYaml(*text, "scenes/" + file, ctx_.errors);
      if (!root) continue;
      if (!root->IsMap() || !(*root)["templates"]) {
        ctx_.error(item, "scenes/" + file + " has no 'templates' map");
        continue;
      }
      includes_.push_back(std::make_unique<DataNode>(std::move(*root)));
      readTemplates((*includes_.back())["templates"], "scenes/" + file);
    }
  }

  // `file` holds the map: errors inside a template are reported there, with its lines.
  void readTemplates(const DataNode& map, const std::string& file) {
    if (!map.IsMap()) {
      ctx_.error(map, "templates expects a map of name: object");
      return;
    }
    std::string here = std::exchange(ctx_.file, file);
    for (auto& [name, node] : map.entries()) {
      auto [it, added] = templates_.try_emplace(name.Scalar(), Template{&node, file});
      // A second definition would silently replace the first for every use.
      if (!added)
        ctx_.error(name, "template '" + name.Scalar() + "' is defined twice (first in " +
                             it->second.file + ")");
    }
    ctx_.file = std::move(here);
  }

  Object* build(const DataNode& node, Object* parent, int depth = 0) {
    ctx_.object = parent;
    ctx_.component.clear();
    ctx_.field.clear();
    if (!node.IsMap()) {
      ctx_.error(node, "expected an object (a map with a name)");
      return nullptr;
    }
    Object* o = nullptr;
    bool overlay = false;
    if (const DataNode t = node["template"]) {
      std::string name;
      if (!readString(t, name, ctx_)) return nullptr;
      auto it = templates_.find(name);
      if (it == templates_.end()) {
        ctx_.error(t, "no template '" + name + "'");
        return nullptr;
      }
      if (depth >= kMaxTemplateDepth) {
        ctx_.error(t, "template '" + name + "' nests too deep (does it use itself?)");
        return nullptr;
      }
      std::string here = std::exchange(ctx_.file, it->second.file);
      o = build(*it->second.node, parent, depth + 1);
      ctx_.file = std::move(here);
      if (!o) return nullptr;
      overlay = true;
    } else {
      o = world_.createObject("", parent);
    }
    apply(o, node, overlay, depth);
    if (o->name().empty()) {
      ctx_.object = o;
      ctx_.error(node, "an object needs a name");
    }
    return o;
  }

 private:
  void apply(Object* o, const DataNode& node, bool overlay, int depth) {
    if (const DataNode n = node["name"]) {
      std::string name;
      if (readString(n, name, ctx_)) o->setName(name);
    }
    for (auto& [k, v] : node.entries()) {
      ctx_.object = o;
      ctx_.component.clear();
      ctx_.field.clear();
      const std::string& key = k.Scalar();
      if (key == "name" || key == "template") {
        continue;
      } else if (key == "tag") {
        std::string tag;
        if (readString(v, tag, ctx_)) o->setTag(tag);
      } else if (key == "active") {
        bool active = true;
        if (readBool(v, active, ctx_)) o->setActive(active);
      } else if (key == "position") {
        Vec3 p = o->localPosition();
        if (readVec3(v, p, ctx_)) o->setLocalPosition(p);
      } else if (key == "rotation") {
        Vec3 r = o->localRotation();
        if (v.IsScalar()) {
          if (readFloat(v, r.z, ctx_)) o->setLocalRotation(r);
        } else if (readVec3(v, r, ctx_)) {
          o->setLocalRotation(r);
        }
      } else if (key == "scale") {
        Vec3 s = o->localScale();
        float uniform = 1;
        if (v.IsScalar()) {
          if (readFloat(v, uniform, ctx_)) o->setLocalScale({uniform, uniform, uniform});
        } else if (readVec3(v, s, ctx_)) {
          o->setLocalScale(s);
        }
      } else if (key == "components") {
        if (!v.IsSequence()) {
          ctx_.error(v, "components expects a list");
          continue;
        }
        std::map<const TypeInfo*, std::size_t> seen;  // entries of each type so far
        for (const auto& c : v.items()) applyComponent(o, c, overlay, seen);
      } else if (key == "children") {
        if (!v.IsSequence()) {
          ctx_.error(v, "children expects a list");
          continue;
        }
        for (const auto& c : v.items()) build(c, o, depth);
      } else if (key == "overrides") {
        applyOverrides(o, v, depth);
      } else {
        ctx_.error(k, "unknown key '" + key +
                          "' (name, tag, active, position, rotation, scale, "
                          "components, children, template, overrides)");
      }
    }
  }

  void applyOverrides(Object* o, const DataNode& map, int depth) {
    if (!map.IsMap()) {
      ctx_.error(map, "overrides expects a map of child path: object keys");
      return;
    }
    for (auto& [k, v] : map.entries()) {
      const std::string& path = k.Scalar();
      Object* target = o->find(path);
      if (!target) {
        ctx_.object = o;
        ctx_.error(k, "no child '" + path + "' to override");
        continue;
      }
      if (!v.IsMap()) {
        ctx_.object = target;
        ctx_.error(v, "an override is a map of object keys");
        continue;
      }
      apply(target, v, true, depth);
    }
  }

  // Over a template, the n-th entry of a type merges into the n-th component of that type
  // the object has; an entry past those adds a component.
  void applyComponent(Object* o, const DataNode& node, bool overlay,
                      std::map<const TypeInfo*, std::size_t>& seen) {
    ctx_.object = o;
    ctx_.component.clear();
    ctx_.field.clear();
    if (!node.IsMap() || !node["type"]) {
      ctx_.error(node, "a component needs a type");
      return;
    }
    std::string typeName;
    if (!readString(node["type"], typeName, ctx_)) return;
    const TypeInfo* type = Registry::global().byName(typeName);
    if (!type) {
      ctx_.error(node["type"], "no component type '" + typeName + "'");
      return;
    }
    ctx_.component = typeName;
    Component* c = nullptr;
    const std::size_t nth = seen[type]++;
    if (overlay) {
      std::size_t index = 0;
      for (auto& existing : o->components())
        if (existing->typeInfo() == type && index++ == nth) {
          c = existing.get();
          break;
        }
    }
    if (!c) c = o->attach(type->create());
    for (auto& [k, v] : node.entries()) {
      const std::string& key = k.Scalar();
      ctx_.field.clear();
      if (key == "type") continue;
      if (key == "enabled") {
        bool enabled = true;
        ctx_.field = key;
        if (readBool(v, enabled, ctx_)) c->setEnabled(enabled);
        continue;
      }
      const FieldInfo* field = type->field(key);
      if (!field) {
        ctx_.error(k, "unknown field '" + key + "' (fields: " + fieldNames(*type) + ")");
        continue;
      }
      ctx_.field = key;
      ctx_.currentLine = v.line();
      field->load(*c, v, ctx_);
    }
    ctx_.field.clear();
  }

  World& world_;
  LoadContext& ctx_;
  const Content& content_;
  struct Template {
    const DataNode* node;
    std::string file;
  };
  std::map<std::string, Template> templates_;
  std::vector<std::unique_ptr<DataNode>> includes_;  // keeps included templates alive
};

}  // namespace

SceneFiles::SceneFiles(Content content) : content_(std::move(content)) {
  assetCheck_ = [this](std::string_view kind, std::string_view name) {
    std::string key = std::string(kind) + ":" + std::string(name);
    if (auto it = assetCache_.find(key); it != assetCache_.end()) return it->second;
    std::string file = kind == "sprite" ? "assets/sprites/" + std::string(name) + ".svg"
                                        : "assets/sounds/" + std::string(name) + ".yaml";
    bool ok = name.find("..") == std::string_view::npos && content_.exists(file);
    assetCache_[key] = ok;
    return ok;
  };
}

std::vector<LoadError> SceneFiles::readBuildList() {
  build_.clear();
  const std::string file = "scenes/build.yaml";
  auto text = content_.read(file);
  if (!text)
    return {{file, 0, "", "cannot read the build list (content folder '" + content_.root() + "')"}};
  std::vector<LoadError> errors;
  auto root = parseYaml(*text, file, errors);
  if (!root) return errors;
  const DataNode& scenes = (*root)["scenes"];
  if (!scenes.IsMap())
    return {{file, root->line(), "", "expected 'scenes:' with index: file entries"}};
  for (auto& [k, v] : scenes.entries()) {
    LoadContext ctx;
    ctx.file = file;
    int index = -1;
    std::string name;
    if (readInt(k, index, ctx) && readString(v, name, ctx)) {
      if (name.find("..") != std::string::npos || name.starts_with("/"))
        ctx.error(v, "scene file '" + name + "' must be under scenes/");
      else
        build_[index] = name;
    }
    errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
  }
  return errors;
}

std::vector<LoadError> SceneFiles::instantiate(World& world, const std::string& file,
                                               const std::string& text, std::string* sceneName) {
  LoadContext ctx;
  ctx.file = file;
  ctx.world = &world;
  ctx.assetExists = assetCheck_;
  auto root = parseYaml(text, file, ctx.errors);
  if (!root) return ctx.errors;
  if (!root->IsMap()) return {{file, root->line(), "", "a scene file is a map with 'objects:'"}};
  Builder builder(world, ctx, content_);
  if (sceneName) *sceneName = stem(file);
  for (auto& [k, v] : root->entries()) {
    const std::string& key = k.Scalar();
    if (key == "name") {
      std::string name;
      if (readString(v, name, ctx) && sceneName) *sceneName = name;
    } else if (key == "include") {
      builder.readIncludes(v);
    } else if (key == "templates") {
      builder.readTemplates(v, file);
    } else if (key != "objects") {
      ctx.error(k, "unknown key '" + key + "' (name, include, templates, objects)");
    }
  }
  const DataNode& objects = (*root)["objects"];
  if (!objects.IsSequence()) {
    ctx.error(*root, "a scene file needs an 'objects:' list");
  } else {
    for (const auto& node : objects.items())
      if (Object* o = builder.build(node, nullptr)) ctx.roots.push_back(o);
  }
  ctx.runDeferred();
  return ctx.errors;
}

bool SceneFiles::load(World& world, int index) {
  auto it = build_.find(index);
  if (it == build_.end()) {
    log::error("scene " + std::to_string(index) +
               " is not in the build list (scenes/build.yaml); the current scene stays");
    return false;
  }
  const std::string file = "scenes/" + it->second;
  auto text = content_.read(file);
  if (!text) {
    log::error(file + ": cannot read scene " + std::to_string(index) + "; the current scene stays");
    return false;
  }
  world.beginBatch();
  std::string name;
  auto errors = instantiate(world, file, *text, &name);
  if (!errors.empty()) {
    world.discardBatch();
    for (auto& e : errors) log::error(e.text());
    log::error("scene " + std::to_string(index) + " not loaded: " + std::to_string(errors.size()) +
               " error(s); the current scene stays");
    return false;
  }
  world.commitScene(index, name);
  return true;
}

std::vector<LoadError> SceneFiles::check(int index) {
  auto it = build_.find(index);
  if (it == build_.end())
    return {{"scenes/build.yaml", 0, "", "no scene " + std::to_string(index)}};
  const std::string file = "scenes/" + it->second;
  auto text = content_.read(file);
  if (!text) return {{file, 0, "", "cannot read the scene file"}};
  World scratch;
  scratch.beginBatch();
  auto errors = instantiate(scratch, file, *text);
  scratch.discardBatch();
  return errors;
}

std::vector<LoadError> SceneFiles::checkAll() {
  std::vector<LoadError> errors;
  for (auto& [index, file] : build_) {
    auto e = check(index);
    errors.insert(errors.end(), e.begin(), e.end());
  }
  return errors;
}

}  // namespace hw
