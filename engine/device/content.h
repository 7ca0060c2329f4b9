// Reads content files (scenes, SVGs, sound recipes) relative to the content folder.
// Everything goes through SDL_RWFromFile so that on Android it reads the APK's assets.
//
// Overlays are folders layered over the content folder: a file is read from the last overlay
// that holds it, else from the folder below, so test content holds only the files it changes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hw {

class Content {
 public:
  explicit Content(std::string root = ".", std::vector<std::string> overlays = {});
  // The content folder under the overlays.
  const std::string& root() const { return layers_.back(); }
  // Every folder a file is looked for in, the first one first.
  const std::vector<std::string>& layers() const { return layers_; }
  // Where the file is read from: the first layer holding it, else its place in the root.
  std::string fullPath(std::string_view relative) const;
  std::optional<std::string> read(std::string_view relative) const;
  bool exists(std::string_view relative) const;
  // "DIR" or "OVERLAY over DIR", for messages.
  std::string describe() const;

 private:
  std::vector<std::string> layers_;  // top first; the root last
};

}  // namespace hw
