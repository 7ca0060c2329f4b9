// Content reading through SDL's file streams, layer by layer.
#include "engine/device/content.h"

#include <SDL.h>

namespace hw {
namespace {

// Finds a relative name by trying to open it in each folder of layers_, top overlay first. The
// first stream that opens decides, so path lookup, existence test and reading follow the same
// order. Nothing is cached; each call probes the folders again.
SDL_RWops* openIn(const std::string& folder, std::string_view relative) {
  return SDL_RWFromFile((folder + "/" + std::string(relative)).c_str(), "rb");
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
    if (SDL_RWops* rw = openIn(folder, relative)) {
      SDL_RWclose(rw);
      return folder + "/" + std::string(relative);
    }
  return root() + "/" + std::string(relative);
}

std::optional<std::string> Content::read(std::string_view relative) const {
  SDL_RWops* rw = nullptr;
  for (const std::string& folder : layers_)
    if ((rw = openIn(folder, relative))) break;
  if (!rw) return std::nullopt;
  // An empty file gives an empty string; nullopt means that no layer could open it.
  std::string data;
  char buffer[16384];
  std::size_t got;
  while ((got = SDL_RWread(rw, buffer, 1, sizeof buffer)) > 0) data.append(buffer, got);
  SDL_RWclose(rw);
  return data;
}

bool Content::exists(std::string_view relative) const {
  for (const std::string& folder : layers_)
    if (SDL_RWops* rw = openIn(folder, relative)) {
      SDL_RWclose(rw);
      return true;
    }
  return false;
}

std::string Content::describe() const {
  std::string s;
  for (const std::string& folder : layers_) s += (s.empty() ? "" : " over ") + folder;
  return s;
}

}  // namespace hw
