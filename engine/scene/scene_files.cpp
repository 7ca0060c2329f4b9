// The scene-file loader: parsing (yaml-cpp), templates, objects, components and fields.
//
// Sections: build list · object nodes · component nodes · templates and includes · check.
#include "engine/scene/scene_files.h"

#include <yaml-cpp/yaml.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/registry.h"

namespace hw {
namespace {

constexpr int kMaxTemplateDepth = 16;
constexpr int kMaxNesting = 64;

// yaml-cpp recurses once per nesting level; refuse absurd nesting before it parses.
bool nestingTooDeep(const std::string& text) {
  int depth = 0;
  for (char ch : text) {
    if (ch == '[' || ch == '{') {
      if (++depth > kMaxNesting) return true;
    } else if ((ch == ']' || ch == '}') && depth > 0) {
      --depth;
    }
  }
  std::size_t lineStart = 0;
  while (lineStart < text.size()) {
    std::size_t indent = 0;
    while (lineStart + indent < text.size() &&
           (text[lineStart + indent] == ' ' || text[lineStart + indent] == '-'))
      ++indent;
    if (indent > 2 * kMaxNesting * 2) return true;
    std::size_t nl = text.find('\n', lineStart);
    if (nl == std::string::npos) break;
    lineStart = nl + 1;
  }
  return false;
}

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

  void readIncludes(const YAML::Node& list) {
    if (!list.IsSequence()) {
      ctx_.error(list, "include expects a list of files under scenes/");
      return;
    }
    for (const auto& item : list) {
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
      if (nestingTooDeep(*text)) {
        ctx_.error(item, "scenes/" + file + ": nesting is too deep");
        continue;
      }
      try {
        YAML::Node root = YAML::Load(*text);
        if (!root.IsMap() || !root["templates"]) {
          ctx_.error(item, "scenes/" + file + " has no 'templates' map");
          continue;
        }
        readTemplates(root["templates"]);
      } catch (const YAML::Exception& e) {
        ctx_.errors.push_back({"scenes/" + file, e.mark.line + 1, "", e.msg});
      }
    }
  }

  void readTemplates(const YAML::Node& map) {
    if (!map.IsMap()) {
      ctx_.error(map, "templates expects a map of name: object");
      return;
    }
    for (auto it = map.begin(); it != map.end(); ++it) templates_[it->first.Scalar()] = it->second;
  }

  Object* build(const YAML::Node& node, Object* parent, int depth = 0) {
    ctx_.object = parent;
    ctx_.component.clear();
    ctx_.field.clear();
    if (!node.IsMap()) {
      ctx_.error(node, "expected an object (a map with a name)");
      return nullptr;
    }
    Object* o = nullptr;
    bool overlay = false;
    if (const YAML::Node t = node["template"]) {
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
      o = build(it->second, parent, depth + 1);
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
  void apply(Object* o, const YAML::Node& node, bool overlay, int depth) {
    if (const YAML::Node n = node["name"]) {
      std::string name;
      if (readString(n, name, ctx_)) o->setName(name);
    }
    for (auto it = node.begin(); it != node.end(); ++it) {
      ctx_.object = o;
      ctx_.component.clear();
      ctx_.field.clear();
      const std::string key = it->first.Scalar();
      const YAML::Node v = it->second;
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
        for (const auto& c : v) applyComponent(o, c, overlay);
      } else if (key == "children") {
        if (!v.IsSequence()) {
          ctx_.error(v, "children expects a list");
          continue;
        }
        for (const auto& c : v) build(c, o, depth);
      } else if (key == "overrides") {
        applyOverrides(o, v, depth);
      } else {
        ctx_.error(it->first, "unknown key '" + key +
                                  "' (name, tag, active, position, rotation, scale, "
                                  "components, children, template, overrides)");
      }
    }
  }

  void applyOverrides(Object* o, const YAML::Node& map, int depth) {
    if (!map.IsMap()) {
      ctx_.error(map, "overrides expects a map of child path: object keys");
      return;
    }
    for (auto it = map.begin(); it != map.end(); ++it) {
      const std::string path = it->first.Scalar();
      Object* target = o->find(path);
      if (!target) {
        ctx_.object = o;
        ctx_.error(it->first, "no child '" + path + "' to override");
        continue;
      }
      if (!it->second.IsMap()) {
        ctx_.object = target;
        ctx_.error(it->second, "an override is a map of object keys");
        continue;
      }
      apply(target, it->second, true, depth);
    }
  }

  void applyComponent(Object* o, const YAML::Node& node, bool overlay) {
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
    if (overlay)
      for (auto& existing : o->components())
        if (existing->typeInfo() == type) c = existing.get();
    if (!c) c = o->attach(type->create());
    for (auto it = node.begin(); it != node.end(); ++it) {
      const std::string key = it->first.Scalar();
      ctx_.field.clear();
      if (key == "type") continue;
      if (key == "enabled") {
        bool enabled = true;
        ctx_.field = key;
        if (readBool(it->second, enabled, ctx_)) c->setEnabled(enabled);
        continue;
      }
      const FieldInfo* field = type->field(key);
      if (!field) {
        ctx_.error(it->first, "unknown field '" + key + "' (fields: " + fieldNames(*type) + ")");
        continue;
      }
      ctx_.field = key;
      ctx_.currentLine = lineOf(it->second);
      field->load(*c, it->second, ctx_);
    }
    ctx_.field.clear();
  }

  World& world_;
  LoadContext& ctx_;
  const Content& content_;
  std::map<std::string, YAML::Node> templates_;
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
  try {
    YAML::Node root = YAML::Load(*text);
    YAML::Node scenes = root.IsMap() ? root["scenes"] : YAML::Node();
    if (!scenes || !scenes.IsMap())
      return {{file, lineOf(root), "", "expected 'scenes:' with index: file entries"}};
    for (auto it = scenes.begin(); it != scenes.end(); ++it) {
      LoadContext ctx;
      ctx.file = file;
      int index = -1;
      std::string name;
      if (readInt(it->first, index, ctx) && readString(it->second, name, ctx)) {
        if (name.find("..") != std::string::npos || name.starts_with("/"))
          ctx.error(it->second, "scene file '" + name + "' must be under scenes/");
        else
          build_[index] = name;
      }
      errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
    }
  } catch (const YAML::Exception& e) {
    errors.push_back({file, e.mark.line + 1, "", e.msg});
  }
  return errors;
}

std::vector<LoadError> SceneFiles::instantiate(World& world, const std::string& file,
                                               const std::string& text, std::string* sceneName) {
  LoadContext ctx;
  ctx.file = file;
  ctx.world = &world;
  ctx.assetExists = assetCheck_;
  if (nestingTooDeep(text)) return {{file, 0, "", "nesting is too deep"}};
  try {
    YAML::Node root = YAML::Load(text);
    if (!root.IsMap()) return {{file, lineOf(root), "", "a scene file is a map with 'objects:'"}};
    Builder builder(world, ctx, content_);
    if (sceneName) *sceneName = stem(file);
    for (auto it = root.begin(); it != root.end(); ++it) {
      const std::string key = it->first.Scalar();
      if (key == "name") {
        std::string name;
        if (readString(it->second, name, ctx) && sceneName) *sceneName = name;
      } else if (key == "include") {
        builder.readIncludes(it->second);
      } else if (key == "templates") {
        builder.readTemplates(it->second);
      } else if (key != "objects") {
        ctx.error(it->first, "unknown key '" + key + "' (name, include, templates, objects)");
      }
    }
    const YAML::Node objects = root["objects"];
    if (!objects || !objects.IsSequence()) {
      ctx.error(root, "a scene file needs an 'objects:' list");
    } else {
      for (const auto& node : objects)
        if (Object* o = builder.build(node, nullptr)) ctx.roots.push_back(o);
    }
    ctx.runDeferred();
  } catch (const YAML::Exception& e) {
    ctx.errors.push_back({file, e.mark.line + 1, ctx.where(), e.msg});
  }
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
