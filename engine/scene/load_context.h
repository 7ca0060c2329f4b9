// The state of one scene-file load: where we are (file, line, object, field), the errors
// found so far, and the reference fix-ups that run once every object exists.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hw {

class DataNode;
class Object;
class World;

struct LoadError {
  std::string file;
  int line = 0;       // 1-based; 0 when unknown
  std::string where;  // object path and field ("Manager/BedroomManager.Buttons[3]")
  std::string message;
  std::string text() const;  // "file:line: where: message"
};

class LoadContext {
 public:
  std::string file;
  World* world = nullptr;
  // The objects of the scene being built, for absolute paths.
  std::vector<Object*> roots;
  // Answers whether an asset exists ("sprite" or "sound", name); null accepts everything.
  std::function<bool(std::string_view kind, std::string_view name)> assetExists;

  // Where errors are reported: the object being built and the field being read.
  Object* object = nullptr;
  std::string component;
  std::string field;
  // The template uses that led here, innermost first ("template 'Piece' used at
  // scenes/kitchen.yaml:42"); appended to each error so a fault inside a template also names
  // the use that brought it in.
  std::string via;

  std::vector<LoadError> errors;

  void error(const DataNode& at, std::string message);
  void error(int line, std::string message);
  bool failed() const { return !errors.empty(); }

  // Runs `fixup` after every object of the scene exists, with file/object/component/field as
  // now.
  void defer(int line, std::function<void(LoadContext&)> fixup);
  void runDeferred();
  // Keeps replaced storage alive until the load ends: fix-ups deferred into a template's list
  // that an instance then overrides must not write into freed memory.
  void retire(std::shared_ptr<void> storage) { retired_.push_back(std::move(storage)); }

  // Paths: "A/B" from the scene's roots, "." this object, "./A" a child, "../A" a sibling.
  Object* resolvePath(std::string_view path) const;

  std::string where() const;
  int currentLine = 0;

 private:
  struct Deferred {
    std::string file;
    int line;
    Object* object;
    std::string component, field, via;
    std::function<void(LoadContext&)> fixup;
  };
  std::vector<Deferred> deferred_;
  std::vector<std::shared_ptr<void>> retired_;
};

int lineOf(const DataNode& node);

}  // namespace hw
