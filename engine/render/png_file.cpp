// PNG encoding by SDL2_image into a growing buffer, then the device layer's checked write.
#include "engine/render/png_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/device/atomic_file.h"

namespace hw {
namespace {

// An SDL stream that appends whatever is written to a string; SDL has only fixed-size
// memory streams.
SDL_RWops* appendingTo(std::string& out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &out;
  rw->size = [](SDL_RWops* self) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
  };
  rw->seek = [](SDL_RWops* self, Sint64, int whence) -> Sint64 {
    // libpng only writes forward; asking where the end is is all it may do.
    auto* s = static_cast<std::string*>(self->hidden.unknown.data1);
    return whence == RW_SEEK_END || whence == RW_SEEK_CUR ? static_cast<Sint64>(s->size()) : -1;
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(self->hidden.unknown.data1)
        ->append(static_cast<const char*>(data), size * count);
    return count;
  };
  rw->close = [](SDL_RWops* self) -> int {
    SDL_FreeRW(self);
    return 0;
  };
  return rw;
}

}  // namespace

std::string writePngFile(SDL_Surface* surface, const std::string& path) {
  std::string png;
  SDL_RWops* rw = appendingTo(png);
  if (!rw) return SDL_GetError();
  if (IMG_SavePNG_RW(surface, rw, /*freedst=*/1) != 0) return IMG_GetError();
  return writeUserFile(path, png);
}

}  // namespace hw
