// Error reporting with file, line and object path; deferred reference fix-ups; paths.
#include "engine/scene/load_context.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/scene/data_node.h"

namespace hw {

// Keeps track of where a load stands and uses that to word errors, postpone work and resolve
// object paths. The public file, object, component, field and via members act as a cursor: error()
// reads them, defer() copies them beside the fix-up, and runDeferred() puts them back before
// running it. An error or a relative path inside a fix-up therefore behaves as it would have at
// the point of queuing.
std::string LoadError::text() const {
  std::string s = file;
  if (line > 0) s += ":" + std::to_string(line);
  s += ": ";
  if (!where.empty()) s += where + ": ";
  return s + message;
}

int lineOf(const DataNode& node) {
  return node.line();
}

std::string LoadContext::where() const {
  std::string w = object ? object->path() : "";
  if (!component.empty()) w += (w.empty() ? "" : "/") + component;
  if (!field.empty()) w += "." + field;
  return w;
}

// A node without a line (0) falls back to currentLine, which during a fix-up is the line it was
// queued with.
void LoadContext::error(const DataNode& at, std::string message) {
  int line = lineOf(at);
  error(line ? line : currentLine, std::move(message));
}

void LoadContext::error(int line, std::string message) {
  if (!via.empty()) message += " (" + via + ")";
  errors.push_back({file, line, where(), std::move(message)});
}

void LoadContext::defer(int line, std::function<void(LoadContext&)> fixup) {
  // The object is kept as a plain pointer, so it must still exist when runDeferred() is called.
  deferred_.push_back({file, line, object, component, field, via, std::move(fixup)});
}

void LoadContext::runDeferred() {
  // The queue is moved out before the loop, so a fix-up may itself call defer() without disturbing
  // the iteration; what it adds waits for another runDeferred().
  auto list = std::move(deferred_);
  deferred_.clear();
  const std::string ownFile = file;
  for (auto& d : list) {
    file = d.file;  // a template's fix-ups report in the file that holds the template
    object = d.object;
    component = d.component;
    field = d.field;
    via = d.via;
    currentLine = d.line;
    d.fixup(*this);
  }
  file = ownFile;
  via.clear();
  object = nullptr;
  component.clear();
  field.clear();
}

Object* LoadContext::resolvePath(std::string_view path) const {
  if (path == ".") return object;
  if (path == "..") return object ? object->parent() : nullptr;
  if (path.starts_with("./")) return object ? object->find(path.substr(2)) : nullptr;
  if (path.starts_with("../")) {
    Object* base = object ? object->parent() : nullptr;
    path = path.substr(3);
    // Each further "../" climbs one parent: from A/B/C, "../../D" starts at B, climbs to A and
    // looks for D there. Climbing past a root leaves base null, and the path resolves to nothing.
    while (path.starts_with("../")) {
      base = base ? base->parent() : nullptr;
      path = path.substr(3);
    }
    if (!base) return nullptr;
    return path.empty() ? base : base->find(path);
  }
  if (path.starts_with("/")) path = path.substr(1);
  auto slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  for (Object* r : roots) {
    if (r->name() != rootName) continue;
    if (slash == std::string_view::npos) return r;
    // Root names may repeat, so a root that lacks the rest of the path does not end the search.
    if (Object* hit = r->find(path.substr(slash + 1))) return hit;
  }
  // Persistent objects of earlier scenes can be referred to as well.
  if (world) {
    // The scene's own roots were tried first, so they win over a persistent object with the same
    // path.
    for (Object* r : world->roots()) {
      if (!world->isPersistent(r) || r->name() != rootName) continue;
      if (slash == std::string_view::npos) return r;
      if (Object* hit = r->find(path.substr(slash + 1))) return hit;
    }
  }
  return nullptr;
}

}  // namespace hw
