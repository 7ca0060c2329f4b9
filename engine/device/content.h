// Reads content files (scenes, SVGs, sound recipes) relative to the content folder.
// Everything goes through SDL_RWFromFile so that on Android it reads the APK's assets.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hw {

class Content {
 public:
  explicit Content(std::string root = ".");
  const std::string& root() const { return root_; }
  std::string fullPath(std::string_view relative) const;
  std::optional<std::string> read(std::string_view relative) const;
  bool exists(std::string_view relative) const;

 private:
  std::string root_;
};

}  // namespace hw
