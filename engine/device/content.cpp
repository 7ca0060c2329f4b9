// Content reading through SDL's file streams.
#include "engine/device/content.h"

#include <SDL.h>

namespace hw {

Content::Content(std::string root) : root_(std::move(root)) {
  if (root_.empty()) root_ = ".";
}

std::string Content::fullPath(std::string_view relative) const {
  return root_ + "/" + std::string(relative);
}

std::optional<std::string> Content::read(std::string_view relative) const {
  SDL_RWops* rw = SDL_RWFromFile(fullPath(relative).c_str(), "rb");
  if (!rw) return std::nullopt;
  std::string data;
  char buffer[16384];
  std::size_t got;
  while ((got = SDL_RWread(rw, buffer, 1, sizeof buffer)) > 0) data.append(buffer, got);
  SDL_RWclose(rw);
  return data;
}

bool Content::exists(std::string_view relative) const {
  SDL_RWops* rw = SDL_RWFromFile(fullPath(relative).c_str(), "rb");
  if (!rw) return false;
  SDL_RWclose(rw);
  return true;
}

}  // namespace hw
