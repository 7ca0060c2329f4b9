// Reads content files (scenes, SVGs, sound recipes) relative to the content folder.
//
// Content may come from a user's own --content or --overlay folder, so it is read as the store
// is: only a regular file (or a link to one), opened so that it cannot block, up to a cap. A
// FIFO, a device or an endless file is refused with its path, never waited on or read whole.
// (On Android, whose content sits in the APK, this read is the one to give its asset reader.)
//
// Overlays are folders layered over the content folder: a file is read from the last overlay
// that holds it, else from the folder below, so test content holds only the files it changes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hw {

// The caps on one content file, hundreds of times the largest real ones (a scene of 14 KB,
// a sound recipe of 2 KB, a picture of 35 KB), so that only a broken or hostile file meets them.
inline constexpr std::size_t kContentFileCap = 4u << 20;
inline constexpr std::size_t kPictureFileCap = 16u << 20;

class Content {
 public:
  explicit Content(std::string root = ".", std::vector<std::string> overlays = {});
  // The content folder under the overlays.
  const std::string& root() const { return layers_.back(); }
  // Every folder a file is looked for in, the first one first.
  const std::vector<std::string>& layers() const { return layers_; }
  // Where the file is read from: the first layer holding it, else its place in the root.
  std::string fullPath(std::string_view relative) const;
  // The file's contents; none when it is missing, is not a regular file or is larger than
  // `cap`, with "FULL PATH: why" in `whyNot` when given.
  std::optional<std::string> read(std::string_view relative, std::string* whyNot = nullptr,
                                  std::size_t cap = kContentFileCap) const;
  // Something is at the path in some layer (a read may still refuse it).
  bool exists(std::string_view relative) const;
  // "DIR" or "OVERLAY over DIR", for messages.
  std::string describe() const;

 private:
  std::vector<std::string> layers_;  // top first; the root last
};

}  // namespace hw
