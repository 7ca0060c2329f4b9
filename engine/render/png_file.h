// Writing a PNG where the user asked for it (screenshots): encoded in memory, then written
// as the store is (a temp file, checked, renamed into place), so that a full disk is an
// error and never a "written" picture of 0 bytes, and a link at the path is never followed.
#pragma once

#include <string>

struct SDL_Surface;

namespace hw {

// Empty on success, else why not.
std::string writePngFile(SDL_Surface* surface, const std::string& path);

}  // namespace hw
