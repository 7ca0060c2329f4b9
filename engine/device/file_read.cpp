// POSIX reads: open non-blocking, fstat the open file (no race with a swap of the path), then
// read at most the cap.
#include "engine/device/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace hw {

std::optional<std::string> readRegularFile(const std::filesystem::path& path, FileReadError& error,
                                           std::size_t cap) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = {std::strerror(errno), errno == ENOENT};
    return std::nullopt;
  }
  auto fail = [&](std::string why) -> std::optional<std::string> {
    ::close(fd);
    error = {std::move(why), false};
    return std::nullopt;
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fail("is a folder, not a file");
  if (!S_ISREG(st.st_mode)) return fail("is not a regular file");
  if (static_cast<std::uintmax_t>(st.st_size) > cap)
    return fail("is larger than " + std::to_string(cap) + " bytes");
  // Read straight into the result in large pieces: a raster-cache picture is megabytes.
  std::string data(static_cast<std::size_t>(st.st_size) + 1, '\0');
  std::size_t size = 0;
  for (;;) {
    if (size == data.size()) {
      // A file that grows while it is read is held to the cap too.
      if (size > cap) return fail("is larger than " + std::to_string(cap) + " bytes");
      data.resize(std::min(cap + 1, std::max<std::size_t>(2 * size, 4096)));
    }
    ssize_t n = ::read(fd, data.data() + size, data.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::strerror(errno));
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  ::close(fd);
  data.resize(size);
  return data;
}

}  // namespace hw
