// Scene files: the build list (scenes/build.yaml, index → file) and the loader that turns a
// scene file into objects. The file format is documented in scenes/README.md.
//
// A load reports every error it finds, each with file, line and object path, and loads
// nothing when there is one: the current scene stays.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/device/content.h"
#include "engine/scene/load_context.h"

namespace hw {

class World;

class SceneFiles {
 public:
  explicit SceneFiles(Content content);

  const Content& content() const { return content_; }
  // Reads scenes/build.yaml; errors are returned (and the list stays empty on a parse error).
  std::vector<LoadError> readBuildList();
  const std::map<int, std::string>& buildList() const { return build_; }

  // Loads build index `index` into the world at once, replacing the scene; logs and
  // returns false (keeping the scene) on any error.
  bool load(World& world, int index);
  // Validates one build index or every one; loads nothing into any live world.
  std::vector<LoadError> check(int index);
  std::vector<LoadError> checkAll();

  // Builds the objects of a scene file's text into the world's open batch.
  // `sceneName` receives the file's scene name.
  std::vector<LoadError> instantiate(World& world, const std::string& file, const std::string& text,
                                     std::string* sceneName = nullptr);

  // The most objects one scene may expand to (default kMaxSceneObjects, scene_size.h);
  // a fuzzer keeps it small to stay fast.
  void setMaxObjects(std::uint64_t most) { maxObjects_ = most; }

  // Overrides how sprite and sound names are checked (default: files under assets/).
  void setAssetCheck(std::function<bool(std::string_view, std::string_view)> check) {
    assetCheck_ = std::move(check);
  }

 private:
  Content content_;
  std::map<int, std::string> build_;
  std::uint64_t maxObjects_;
  std::function<bool(std::string_view, std::string_view)> assetCheck_;
  std::map<std::string, bool, std::less<>> assetCache_;
};

}  // namespace hw
