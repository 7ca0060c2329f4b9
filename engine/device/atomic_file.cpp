// Atomic file replacement with POSIX calls (Linux and Android alike): temp file, fsync, rename.
#include "engine/device/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hw {
namespace {

std::string failure(const std::string& what, const std::filesystem::path& file, int err) {
  return what + " " + file.string() + ": " + std::strerror(err);
}

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Makes the rename itself durable; a folder that cannot be synced is not an error worth
// failing the write for (the new file is complete either way).
void syncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

std::filesystem::path tempPathFor(const std::filesystem::path& path) {
  return std::filesystem::path(path.string() + ".tmp");
}

std::string writeFileAtomically(const std::filesystem::path& path, std::string_view data,
                                std::optional<WriteStep> failAt) {
  const std::filesystem::path temp = tempPathFor(path);
  auto fails = [&](WriteStep step) { return failAt && *failAt == step; };

  // A stale temp (a crash mid-write), or anything else at its name — a folder, a link that
  // would send the data elsewhere — goes first; the new one is ours alone: created, never
  // opened through a link.
  std::error_code ec;
  std::filesystem::remove_all(temp, ec);  // removes a link itself, not what it names
  if (ec) return "cannot remove the stale " + temp.string() + ": " + ec.message();
  int fd = fails(WriteStep::CreateTemp)
               ? (errno = EIO, -1)
               : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return failure("cannot create", temp, errno);

  std::string error;
  if (fails(WriteStep::WriteData)) {
    (void)writeAll(fd, data.substr(0, data.size() / 2));
    error = failure("cannot write", temp, ENOSPC);
  } else if (!writeAll(fd, data)) {
    error = failure("cannot write", temp, errno);
  } else if (fails(WriteStep::SyncData) || ::fsync(fd) != 0) {
    error = failure("cannot flush", temp, fails(WriteStep::SyncData) ? EIO : errno);
  }
  if (::close(fd) != 0 && error.empty()) error = failure("cannot close", temp, errno);
  if (error.empty()) {
    if (fails(WriteStep::Rename) || ::rename(temp.c_str(), path.c_str()) != 0)
      error = failure("cannot replace", path, fails(WriteStep::Rename) ? EACCES : errno);
  }
  if (!error.empty()) {
    ::unlink(temp.c_str());
    return error;
  }
  syncFolder(path.parent_path());
  return {};
}

}  // namespace hw
