// Atomic file replacement with POSIX calls (Linux and Android alike): temp file, fsync, rename.
#include "engine/device/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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

// Writes `data` into the temp file open on `fd` (closing it), flushes it and renames it over
// `path`; on failure removes the temp and returns why.
std::string fillAndRename(int fd, const std::filesystem::path& temp,
                          const std::filesystem::path& path, std::string_view data,
                          std::optional<WriteStep> failAt, Flush flush = Flush::ToDisk) {
  auto fails = [&](WriteStep step) { return failAt && *failAt == step; };
  std::string error;
  if (fails(WriteStep::WriteData)) {
    (void)writeAll(fd, data.substr(0, data.size() / 2));
    error = failure("cannot write", temp, ENOSPC);
  } else if (!writeAll(fd, data)) {
    error = failure("cannot write", temp, errno);
  } else if (fails(WriteStep::SyncData) || (flush == Flush::ToDisk && ::fsync(fd) != 0)) {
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
  if (flush == Flush::ToDisk) syncFolder(path.parent_path());
  return {};
}

}  // namespace

std::filesystem::path tempPathFor(const std::filesystem::path& path) {
  return std::filesystem::path(path.string() + ".tmp");
}

std::string writeFileAtomically(const std::filesystem::path& path, std::string_view data,
                                std::optional<WriteStep> failAt, Flush flush) {
  const std::filesystem::path temp = tempPathFor(path);
  // A stale temp (a crash mid-write), or anything else at its name — a folder, a link that
  // would send the data elsewhere — goes first; the new one is ours alone: created, never
  // opened through a link.
  std::error_code ec;
  std::filesystem::remove_all(temp, ec);  // removes a link itself, not what it names
  if (ec) return "cannot remove the stale " + temp.string() + ": " + ec.message();
  int fd = failAt == WriteStep::CreateTemp
               ? (errno = EIO, -1)
               : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return failure("cannot create", temp, errno);
  return fillAndRename(fd, temp, path, data, failAt, flush);
}

std::string writeUserFile(const std::filesystem::path& path, std::string_view data,
                          std::optional<WriteStep> failAt) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) return path.string() + " is a link; it is not followed";
    if (!S_ISREG(st.st_mode)) return path.string() + " is not a regular file; it is left alone";
  } else if (errno != ENOENT) {
    return failure("cannot look at", path, errno);
  }
  // A name of its own beside the target, so that nothing the user keeps there is removed.
  std::string temp = path.string() + ".XXXXXX";
  int fd = failAt == WriteStep::CreateTemp ? (errno = EIO, -1) : ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return failure("cannot create a file beside", path, errno);
  (void)::fchmod(fd, 0644);  // mkostemp makes it private; a picture is for sharing
  return fillAndRename(fd, temp, path, data, failAt);
}

}  // namespace hw
