// Content reading, layer by layer, through the checked read the store uses.
#include "engine/device/content.h"

#include <sys/stat.h>

#include "engine/device/file_read.h"

namespace hw {
namespace {

std::string pathIn(const std::string& folder, std::string_view relative) {
  return folder + "/" + std::string(relative);
}

// Asked of the file system without opening the file: opening a FIFO to probe it would block.
bool somethingAt(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

Content::Content(std::string root, std::vector<std::string> overlays) {
  // Walks backwards so that the last overlay is searched first: root "c" with overlays "a", "",
  // "b" gives the layers b, a, c.
  for (auto it = overlays.rbegin(); it != overlays.rend(); ++it)
    if (!it->empty()) layers_.push_back(std::move(*it));
  // An empty root becomes ".", so layers_ always has a last element for root() to return.
  layers_.push_back(root.empty() ? "." : std::move(root));
}

std::string Content::fullPath(std::string_view relative) const {
  for (const std::string& folder : layers_)
    if (somethingAt(pathIn(folder, relative))) return pathIn(folder, relative);
  return pathIn(root(), relative);
}

std::optional<std::string> Content::read(std::string_view relative, std::string* whyNot,
                                         std::size_t cap) const {
  // The first layer holding anything at the path answers, so that an overlay's broken file
  // is reported rather than silently passed over for the one below.
  const std::string path = fullPath(relative);
  FileReadError error;
  auto data = readRegularFile(path, error, cap);
  if (!data && whyNot) *whyNot = path + ": " + error.text;
  return data;
}

bool Content::exists(std::string_view relative) const {
  for (const std::string& folder : layers_)
    if (somethingAt(pathIn(folder, relative))) return true;
  return false;
}

std::string Content::describe() const {
  std::string s;
  for (const std::string& folder : layers_) s += (s.empty() ? "" : " over ") + folder;
  return s;
}

}  // namespace hw
