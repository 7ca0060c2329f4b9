// Reading a small file the game did not write itself (the store, settings, a script) without
// trusting what sits at its path: a FIFO, a device or an endless file is refused, not read.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace hw {

// Ample for every file read this way (the store holds a few dozen keys).
inline constexpr std::size_t kSmallFileCap = 4u << 20;

struct FileReadError {
  std::string text;      // "is not a regular file", "is larger than 4 MiB", strerror
  bool missing = false;  // nothing at the path (ENOENT)
};

// The whole contents of `path`, opened so that it cannot block (O_NONBLOCK), when it is a
// regular file (a symlink to one is) of at most `cap` bytes; else why not.
std::optional<std::string> readRegularFile(const std::filesystem::path& path, FileReadError& error,
                                           std::size_t cap = kSmallFileCap);

}  // namespace hw
