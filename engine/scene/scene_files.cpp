// The scene-file loader: parsing (libyaml), templates, objects, components and fields.
//
// Sections: template parameters · build list · object nodes · component nodes · templates and
// includes · check.
#include "engine/scene/scene_files.h"

#include <cctype>
#include <memory>
#include <set>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/data_node.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_size.h"

namespace hw {
namespace {

// Compared with build()'s `depth`, which grows by one per template body entered; plain children do
// not raise it. Uses at depths 0 to 15 are built and the one at depth 16 is refused, which also
// ends a template that reaches itself through a parameter.
constexpr int kMaxTemplateDepth = 16;
// Values copied into template bodies by their parameters in one load; the real scenes copy
// under 2,000, so only a parameter that multiplies itself through the levels reaches it.
constexpr std::size_t kMaxCopiedValues = 1'000'000;
// What one scene's includes may hold in all: each file could be the largest a content file
// may be, but every real scene's includes together are under 30 KB.
constexpr std::size_t kMaxIncludedBytes = kContentFileCap;

// Cuts at the first dot after the last slash, so "scenes/kitchen.day.yaml" gives "kitchen"; a name
// without a dot is returned whole. instantiate() uses it as the scene's name until a `name:` key
// replaces it.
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

// Also decides whether a plain "$..." is a placeholder at all: "$cup" is one, "$5" stays text. The
// casts matter because the <cctype> functions are undefined for negative char values, which bytes
// of UTF-8 text can be.
bool isParamName(std::string_view s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// A copy of `node` with every line set to `line`: a parameter's value is reported where the
// template places it (the error also names the use). `copied` counts the nodes made.
DataNode relined(const DataNode& node, int line, std::size_t& copied) {
  // Containers and keys count as well as leaves: a map holding the single entry `a: 1` adds 3. The
  // caller compares the total with the limit once the whole value has been copied.
  ++copied;
  switch (node.kind()) {
    case DataNode::Kind::Scalar:
      return DataNode::scalar(node.Scalar(), line, node.quoted());
    case DataNode::Kind::Null:
      return DataNode::null(line);
    case DataNode::Kind::Sequence: {
      DataNode out = DataNode::sequence(line);
      for (const auto& item : node.items()) out.push(relined(item, line, copied));
      return out;
    }
    case DataNode::Kind::Map: {
      DataNode out = DataNode::map(line);
      for (const auto& [k, v] : node.entries())
        out.add(relined(k, line, copied), relined(v, line, copied));
      return out;
    }
    default:
      return node;
  }
}

// One use of a template with parameters: each declared name's value (the use's `with:` or
// the template's default), and the copy of the template's body with them put in.
class Substitution {
 public:
  using Params = std::map<std::string, const DataNode*, std::less<>>;
  // The values copied by every substitution of one load.
  struct Copies {
    // Builder owns one of these and lends it to each Substitution, so the limit covers the whole
    // load and not a single template use.
    std::size_t made = 0;
    bool reported = false;
  };
  // `params` and `copies` are held by reference, so both must outlive this object;
  // withParameters() keeps the map on its own stack until copy() has returned.
  Substitution(LoadContext& ctx, std::string templateName, const Params& params, Copies& copies)
      : ctx_(ctx), name_(std::move(templateName)), params_(params), copies_(copies) {}

  // The body without its `params:`; "$name" (a plain value) becomes the parameter's value,
  // "${name}" inside a text its text. False after reporting an unknown name.
  bool copy(const DataNode& node, DataNode& out) {
    // Counted and checked on entry, before any recursion, so once the limit is passed each further
    // call returns at once instead of copying more.
    ++copies_.made;
    if (!withinCopyLimit(node.line())) return false;
    switch (node.kind()) {
      case DataNode::Kind::Scalar: {
        const std::string& text = node.Scalar();
        // An unquoted scalar that is wholly "$name" takes the parameter's node with its kind, so
        // `items: $list` can become a sequence. A quoted "$list" fails this test and stays as
        // written, because substituteText() looks for "${" alone.
        if (!node.quoted() && text.size() > 1 && text[0] == '$' && isParamName(text.substr(1))) {
          const DataNode* value = param(text.substr(1), node.line());
          if (!value) return false;
          // The value goes in as it stands: a "$name" inside it is not looked up again here. This
          // keeps a use's values from being read against the template's own parameter names.
          out = relined(*value, node.line(), copies_.made);
          return withinCopyLimit(node.line());
        }
        std::string replaced;
        if (!substituteText(text, node.line(), replaced)) return false;
        out = DataNode::scalar(std::move(replaced), node.line(), node.quoted());
        return true;
      }
      case DataNode::Kind::Sequence: {
        out = DataNode::sequence(node.line());
        bool ok = true;
        // Goes on after a failed item so that one load reports the other faults in the body too.
        // The incomplete copy is not used, since withParameters() drops the body when copy()
        // returns false.
        for (const auto& item : node.items()) {
          DataNode c;
          if (copy(item, c))
            out.push(std::move(c));
          else
            ok = false;
        }
        return ok;
      }
      case DataNode::Kind::Map: {
        out = DataNode::map(node.line());
        bool ok = true;
        for (const auto& [k, v] : node.entries()) {
          // Compares addresses, so just the body's own top-level `params:` is dropped. A deeper
          // map keeps its key, and apply() can then report it when it stands on an object.
          if (&node == top_ && k.IsScalar() && k.Scalar() == "params") continue;
          DataNode key, value;
          if (copy(k, key) && copy(v, value))
            out.add(std::move(key), std::move(value));
          else
            ok = false;
        }
        return ok;
      }
      default:
        out = node;
        return true;
    }
  }
  // Call before copy(), with the same node object that copy() will receive; an equal copy has
  // another address, and its `params:` would then stay in the body.
  void setTop(const DataNode* top) { top_ = top; }

 private:
  // False past kMaxCopiedValues, reported once for the load.
  bool withinCopyLimit(int line) {
    if (copies_.made <= kMaxCopiedValues) return true;
    // The exchange lets the first caller past the limit report; later ones just return false, so
    // unwinding a large body does not flood the error list.
    if (!std::exchange(copies_.reported, true))
      ctx_.error(line, "template '" + name_ + "' makes the scene copy more than " +
                           std::to_string(kMaxCopiedValues) +
                           " values through its parameters (does a parameter hold itself over "
                           "and over?)");
    return false;
  }

  const DataNode* param(std::string_view name, int line) {
    auto it = params_.find(name);
    if (it != params_.end()) return it->second;
    std::string names;
    for (auto& [n, v] : params_) names += (names.empty() ? "" : ", ") + n;
    ctx_.error(line, "template '" + name_ + "' has no parameter '" + std::string(name) +
                         "' (parameters: " + (names.empty() ? "none" : names) + ")");
    return nullptr;
  }

  // For "a${n}b" with n = 5: open is 1 and close is 4, so "a" is appended, then "5", and the scan
  // resumes at 5 to append "b". An opening without a closing brace is kept as text. Inserted text
  // is not scanned again, so a value containing "${" cannot loop.
  bool substituteText(const std::string& in, int line, std::string& out) {
    std::size_t at = 0;
    while (true) {
      std::size_t open = in.find("${", at);
      std::size_t close = open == std::string::npos ? open : in.find('}', open);
      if (close == std::string::npos) {
        out.append(in, at, std::string::npos);
        return true;
      }
      out.append(in, at, open - at);
      const std::string name = in.substr(open + 2, close - open - 2);
      const DataNode* value = param(name, line);
      if (!value) return false;
      if (!value->IsScalar()) {
        ctx_.error(line, "parameter '" + name + "' of template '" + name_ +
                             "' is placed inside a text, so it must be a text or number");
        return false;
      }
      out += value->Scalar();
      at = close + 1;
    }
  }

  LoadContext& ctx_;
  std::string name_;
  const Params& params_;
  Copies& copies_;
  const DataNode* top_ = nullptr;
};

// Builds one scene's objects; made anew for each load. Templates and includes must be read before
// build(), which looks them up by name. templates_ holds bare pointers into parsed trees: included
// ones are owned by includes_, the scene file's own by instantiate(), whose root outlives the
// builder.
class Builder {
 public:
  Builder(World& world, LoadContext& ctx, const Content& content, std::uint64_t maxObjects)
      : world_(world), ctx_(ctx), content_(content), maxObjects_(maxObjects) {}
  std::uint64_t maxObjects() const { return maxObjects_; }

  // A bad entry is reported and skipped so the rest are still checked; passing the byte total ends
  // the list. Of an included file just `templates` is used, so an `include:` inside it is not
  // followed.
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
      // Recorded before the read, so a second listing is refused even when the first could not be
      // read or parsed.
      if (!included_.insert(file).second) {
        ctx_.error(item, "include '" + file + "' is listed twice");
        continue;
      }
      std::string whyNot;
      auto text = content_.read("scenes/" + file, &whyNot);
      if (!text) {
        ctx_.error(item, "cannot read included file 'scenes/" + file + "' (" + whyNot + ")");
        continue;
      }
      // A running total over the load. The file that crosses the limit is not parsed, and those
      // listed after it are not read.
      includedBytes_ += text->size();
      if (includedBytes_ > kMaxIncludedBytes) {
        ctx_.error(item, "the included files hold more than " + std::to_string(kMaxIncludedBytes) +
                             " bytes in all, at 'scenes/" + file + "'");
        return;
      }
      auto root = parseYaml(*text, "scenes/" + file, ctx_.errors);
      if (!root) continue;
      if (!root->IsMap() || !(*root)["templates"]) {
        ctx_.error(item, "scenes/" + file + " has no 'templates' map");
        continue;
      }
      // Moved to its final place on the heap before its templates are read, because Template
      // stores addresses of nodes inside the tree. The unique_ptr keeps those addresses good when
      // the vector grows.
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
    // Switched so that a duplicate is reported in the file holding the second definition, then put
    // back for the caller, who may be partway through another file.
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

  // The body of template `name`; null when there is none.
  const DataNode* templateBody(std::string_view name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second.node;
  }

  // Makes one object and everything below it. A plain node creates an object and applies its keys.
  // A template use first builds the template's body by recursion, then applies the use's own keys
  // on top of the result. Returns null after reporting when no object could be made; `parent` is
  // null for a scene root.
  Object* build(const DataNode& node, Object* parent, int depth = 0) {
    // The object does not exist yet, so errors up to its creation are reported against its parent.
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
      const std::string use =
          "template '" + name + "' used at " + ctx_.file + ":" + std::to_string(t.line());
      // The newest use goes in front: building Piece inside Board gives "template 'Piece' used at
      // ..., template 'Board' used at ...".
      const std::string innerVia = ctx_.via.empty() ? use : use + ", " + ctx_.via;
      const DataNode* body = it->second.node;
      const DataNode& with = node["with"];
      // A `with:` on a template that declares no parameters takes this path too, so its names are
      // reported as unknown instead of being ignored.
      if ((*body)["params"] || with) {
        body = withParameters(name, it->second, t, with, innerVia);
        if (!body) return nullptr;
      }
      // While the body is built, errors carry the template's file and the chain of uses. Both are
      // restored before apply() below, whose keys are written at the use.
      std::string outerVia = std::exchange(ctx_.via, innerVia);
      std::string here = std::exchange(ctx_.file, it->second.file);
      o = build(*body, parent, depth + 1);
      ctx_.file = std::move(here);
      ctx_.via = std::move(outerVia);
      if (!o) return nullptr;
      overlay = true;
    } else {
      // The count before the build stops a scene that multiplies by its templates; this one
      // also stops what parameters bring in, which that count cannot see.
      if (++built_ > maxObjects_) {
        // Reports at the first object past the limit and then refuses quietly: with a limit of 3,
        // the 4th call reports and the 5th just returns null.
        if (built_ == maxObjects_ + 1)
          ctx_.error(node,
                     "the scene expands to more than " + std::to_string(maxObjects_) + " objects");
        return nullptr;
      }
      o = world_.createObject("", parent);
    }
    apply(o, node, overlay, depth);
    // Checked after apply(), when a name from the node is set. A template's body passes through
    // here in its own build() call, before the use's keys, so the body needs a name even where the
    // use gives another.
    if (o->name().empty()) {
      ctx_.object = o;
      ctx_.error(node, "an object needs a name");
    }
    return o;
  }

 private:
  void apply(Object* o, const DataNode& node, bool overlay, int depth) {
    // Read ahead of the loop, wherever the key stands in the map, so errors in the other keys can
    // give the object's path with its name.
    if (const DataNode n = node["name"]) {
      std::string name;
      if (readString(n, name, ctx_)) o->setName(name);
    }
    // Keys take effect in the order entries() gives them. `overrides` can therefore reach children
    // that came with the template or from a `children` key already handled, but not those of a
    // `children` key still to come.
    for (auto& [k, v] : node.entries()) {
      // Set again for each key, because building children or components leaves the context
      // pointing at them.
      ctx_.object = o;
      ctx_.component.clear();
      ctx_.field.clear();
      const std::string& key = k.Scalar();
      if (key == "name" || key == "template") {
        continue;
      } else if (key == "with") {
        if (!node["template"])
          ctx_.error(k, "'with' gives a template's parameters: add 'template:'");
      } else if (key == "params") {
        ctx_.error(k, "'params' belongs to a template under 'templates:'");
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
        // A single number turns about z and keeps x and y: `rotation: 90` over (0, 10, 0) gives
        // (0, 10, 90).
        if (v.IsScalar()) {
          if (readFloat(v, r.z, ctx_)) o->setLocalRotation(r);
        } else if (readVec3(v, r, ctx_)) {
          o->setLocalRotation(r);
        }
      } else if (key == "scale") {
        Vec3 s = o->localScale();
        float uniform = 1;
        // A single number scales all axes: `scale: 2` gives (2, 2, 2).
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
        // Children are added to those the object already has, also over a template; changing an
        // existing one takes `overrides`. The depth is passed on unchanged, since a child is not a
        // template level by itself.
        for (const auto& c : v.items()) build(c, o, depth);
      } else if (key == "overrides") {
        applyOverrides(o, v, depth);
      } else {
        ctx_.error(k, "unknown key '" + key +
                          "' (name, tag, active, position, rotation, scale, "
                          "components, children, template, with, overrides)");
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
      // Applied as an overlay, so component entries merge into the child's existing components
      // instead of adding new ones beside them.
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
    // Say a template has Button, Sound, Button and the use lists three Buttons: their nth values
    // 0, 1 and 2 match the first and third components, and the last finds none and is attached.
    // `index` below rises for matching types alone, so Sound does not shift the count.
    const std::size_t nth = seen[type]++;
    if (overlay) {
      std::size_t index = 0;
      for (auto& existing : o->components())
        if (existing->type() == type && index++ == nth) {
          c = existing.get();
          break;
        }
    }
    // Without an overlay `c` is still null here, so two entries of one type on a plain object make
    // two components.
    if (!c) c = o->attach(type->create());
    for (auto& [k, v] : node.entries()) {
      const std::string& key = k.Scalar();
      ctx_.field.clear();
      if (key == "type") continue;
      // Handled before the type's own fields, so a registered field called "enabled" would not be
      // reached from a scene file.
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
      // Set before load(), since a fix-up deferred there keeps the object, component and field of
      // this moment for its later errors.
      ctx_.field = key;
      ctx_.currentLine = v.line();
      field->load(*c, v, ctx_);
    }
    ctx_.field.clear();
  }

  // Does not own its node. `file` is where the node was read, and becomes the error file while the
  // body is copied or built.
  struct Template {
    const DataNode* node;
    std::string file;
  };

  // The template's body with this use's parameters put in (kept until the load ends), or
  // null after reporting: an unknown or missing parameter at the use, an unknown name in the
  // template's file.
  const DataNode* withParameters(const std::string& name, const Template& tmpl, const DataNode& use,
                                 const DataNode& with, const std::string& via) {
    const DataNode& declared = (*tmpl.node)["params"];  // undefined when not a map
    Substitution::Params params;
    bool ok = true;
    if (declared) {
      // Faults in the declaration belong to the template's file; the file is put back before
      // `with:` is checked, which is written at the use.
      std::string here = std::exchange(ctx_.file, tmpl.file);
      if (!declared.IsMap()) {
        ctx_.error(declared, "params expects a map of name: default (empty when required)");
        ok = false;
      } else {
        for (auto& [k, v] : declared.entries())
          if (!isParamName(k.Scalar())) {
            ctx_.error(k, "parameter name '" + k.Scalar() + "' must be letters, digits and _");
            ok = false;
          } else {
            params[k.Scalar()] = &v;
          }
      }
      ctx_.file = std::move(here);
      if (!ok) return nullptr;
    }
    if (with) {
      if (!with.IsMap()) {
        ctx_.error(with, "with expects a map of parameter: value");
        return nullptr;
      }
      for (auto& [k, v] : with.entries()) {
        auto it = params.find(k.Scalar());
        if (it == params.end()) {
          std::string names;
          for (auto& [n, d] : params) names += (names.empty() ? "" : ", ") + n;
          ctx_.error(k, "template '" + name + "' has no parameter '" + k.Scalar() +
                            "' (parameters: " + (names.empty() ? "none" : names) + ")");
          ok = false;
        } else {
          // The use's value takes the place of the default. Just the address is stored, so both
          // trees must stay alive until the copy below is done.
          it->second = &v;
        }
      }
    }
    for (auto& [n, value] : params)
      if (value->IsNull() && !with[n]) {  // a default left empty: the use must give it
        ctx_.error(use, "template '" + name + "' needs parameter '" + n + "' in 'with:' (" +
                            tmpl.file + ":" + std::to_string(value->line()) + ")");
        ok = false;
      }
    if (!ok) return nullptr;
    Substitution sub(ctx_, name, params, copies_);
    sub.setTop(tmpl.node);
    auto body = std::make_unique<DataNode>();
    // build() has not switched the context yet, so it is done here for the copy: an unknown
    // "$name" is then reported at its line in the template, with this use in the chain.
    std::string here = std::exchange(ctx_.file, tmpl.file);
    std::string outerVia = std::exchange(ctx_.via, via);
    ok = sub.copy(*tmpl.node, *body);
    ctx_.file = std::move(here);
    ctx_.via = std::move(outerVia);
    if (!ok) return nullptr;
    // Kept because build() goes on to read this body, and nested uses add more bodies meanwhile;
    // the pointer returned stays good as the vector grows.
    substituted_.push_back(std::move(body));
    return substituted_.back().get();
  }

  World& world_;
  LoadContext& ctx_;
  const Content& content_;
  std::map<std::string, Template, std::less<>> templates_;
  std::set<std::string> included_;
  std::size_t includedBytes_ = 0;
  Substitution::Copies copies_;  // values copied by parameters
  std::uint64_t maxObjects_;
  std::uint64_t built_ = 0;                             // objects made
  std::vector<std::unique_ptr<DataNode>> includes_;     // keeps included templates alive
  std::vector<std::unique_ptr<DataNode>> substituted_;  // template bodies with parameters
};

}  // namespace

SceneFiles::SceneFiles(Content content)
    : content_(std::move(content)), maxObjects_(kMaxSceneObjects) {
  // The lambda captures `this`, so it may be called only while this SceneFiles is alive at the
  // same address.
  assetCheck_ = [this](std::string_view kind, std::string_view name) {
    // The kind is part of the key, so a sprite and a sound both named "cup" get separate answers.
    // Misses are cached as well as hits. A kind other than "sprite" is looked up as a sound.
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
  // Emptied first, so after a failed read no scene of the earlier list can be loaded. Good entries
  // are kept even when others are reported.
  build_.clear();
  const std::string file = "scenes/build.yaml";
  std::string whyNot;
  auto text = content_.read(file, &whyNot);
  if (!text)
    return {
        {file, 0, "",
         "cannot read the build list (content folder '" + content_.describe() + "'): " + whyNot}};
  std::vector<LoadError> errors;
  auto root = parseYaml(*text, file, errors);
  if (!root) return errors;
  const DataNode& scenes = (*root)["scenes"];
  if (!scenes.IsMap())
    return {{file, root->line(), "", "expected 'scenes:' with index: file entries"}};
  for (auto& [k, v] : scenes.entries()) {
    // A fresh context for each entry serves just to collect errors. The name is not read when the
    // index is bad, so such an entry is reported once.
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

namespace {

// Reports a scene whose objects expand past the builder's limit, at the object that brings in
// most of them, or a template that uses itself, at the object that uses it, before any
// object is made.
bool tooLarge(const DataNode& objects, const Builder& builder, LoadContext& ctx) {
  SceneSize size([&](std::string_view name) { return builder.templateBody(name); });
  std::uint64_t total = 0;
  const DataNode* heaviest = nullptr;
  std::uint64_t most = 0;
  for (const auto& node : objects.items()) {
    const std::uint64_t n = size.objects(node);
    // Asked after each count, because objects() is what finds the self-use; the node at hand is
    // then the one to report.
    if (!size.selfUse().empty()) {
      // Built, it would branch at every level down to the nesting limit.
      ctx.error(node, "template '" + size.selfUse() + "' uses itself, so it would never end");
      return true;
    }
    // Sticks at the maximum instead of wrapping: UINT64_MAX - 1 plus 3 would come to 1, which is
    // less than the old total, so the maximum is stored.
    total = total + n < total ? UINT64_MAX : total + n;
    if (n > most) {
      most = n;
      heaviest = &node;
    }
  }
  if (total <= builder.maxObjects()) return false;
  std::string count = total == UINT64_MAX ? "more than 2^64" : std::to_string(total);
  // `heaviest` is set here: a total above the limit needs at least one node with a count above
  // zero. Among equal counts the first node is kept.
  std::string chain = size.heaviestChain(*heaviest);
  ctx.error(*heaviest, "the scene expands to " + count + " objects, more than the " +
                           std::to_string(builder.maxObjects()) + " a scene may hold" +
                           (chain.empty() ? "" : "; most come from " + chain));
  return true;
}

}  // namespace

// Parses the text, reads names and templates, checks the expanded size, builds the objects and
// then runs the fix-ups. On errors it leaves whatever was built in the world, so callers open a
// batch first and discard it. `sceneName` may be null.
std::vector<LoadError> SceneFiles::instantiate(World& world, const std::string& file,
                                               const std::string& text, std::string* sceneName) {
  LoadContext ctx;
  ctx.file = file;
  ctx.world = &world;
  ctx.assetExists = assetCheck_;
  auto root = parseYaml(text, file, ctx.errors);
  if (!root) return ctx.errors;
  if (!root->IsMap()) return {{file, root->line(), "", "a scene file is a map with 'objects:'"}};
  Builder builder(world, ctx, content_, maxObjects_);
  if (sceneName) *sceneName = stem(file);
  // Everything but the objects is handled in this pass, so `templates:` and `include:` may stand
  // below `objects:` in the file.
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
  } else if (tooLarge(objects, builder, ctx)) {
    return ctx.errors;
  } else {
    for (const auto& node : objects.items())
      if (Object* o = builder.build(node, nullptr)) ctx.roots.push_back(o);
  }
  // Runs after the last object is built, so a reference may name an object further down the file.
  // It runs after build errors too, which adds broken references to the same report.
  ctx.runDeferred();
  return ctx.errors;
}

// All or nothing: the new scene is built in a batch and committed only when there are no errors.
// On failure the batch is dropped, the errors are logged and false is returned.
bool SceneFiles::load(World& world, int index) {
  auto it = build_.find(index);
  if (it == build_.end()) {
    log::error("scene " + std::to_string(index) +
               " is not in the build list (scenes/build.yaml); the current scene stays");
    return false;
  }
  const std::string file = "scenes/" + it->second;
  std::string whyNot;
  auto text = content_.read(file, &whyNot);
  if (!text) {
    log::error(file + ": cannot read scene " + std::to_string(index) + " (" + whyNot +
               "); the current scene stays");
    return false;
  }
  // Opened after the file has been read, so the early returns above leave no batch open.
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
  std::string whyNot;
  auto text = content_.read(file, &whyNot);
  if (!text) return {{file, 0, "", "cannot read the scene file (" + whyNot + ")"}};
  // A throwaway world, so a check does not touch the running scene; the batch is discarded whether
  // or not errors were found.
  World scratch;
  scratch.beginBatch();
  auto errors = instantiate(scratch, file, *text);
  scratch.discardBatch();
  return errors;
}

// Covers the scenes in build_, so readBuildList() must have run; with an empty list it returns no
// errors.
std::vector<LoadError> SceneFiles::checkAll() {
  std::vector<LoadError> errors;
  for (auto& [index, file] : build_) {
    auto e = check(index);
    errors.insert(errors.end(), e.begin(), e.end());
  }
  return errors;
}

}  // namespace hw
