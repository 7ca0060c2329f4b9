// The file-backed store: load with damage handling, atomic rewrite on every change.
//
// The file is small JSON (nlohmann-json) so that a person can read and mend it, and so that
// keys with spaces or any other characters need no escaping rules of our own.
#include "engine/device/file_store.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/core/log.h"

namespace hw {
namespace {

// Reads the whole file; an error text instead when it cannot.
std::optional<std::string> readFile(const std::filesystem::path& path, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  std::string data;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return data;
}

}  // namespace

FileStore::FileStore(std::filesystem::path file) : path_(std::move(file)) {
  std::error_code ec;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  if (ec)
    log::error("store: cannot create the folder " + path_.parent_path().string() + ": " +
               ec.message());
  load();
}

std::optional<std::filesystem::path> FileStore::fileIn(const std::string& folder,
                                                       const std::string& name) {
  if (!folder.empty()) return std::filesystem::path(folder) / name;
  char* pref = SDL_GetPrefPath("BrindleCove", "Hearthwood");
  if (!pref) {
    log::error(std::string("store: no per-user data folder (") + SDL_GetError() +
               "); stored keys will not survive a restart");
    return std::nullopt;
  }
  std::filesystem::path file = std::filesystem::path(pref) / name;
  SDL_free(pref);
  return file;
}

void FileStore::load() {
  std::error_code ec;
  auto status = std::filesystem::status(path_, ec);
  if (!std::filesystem::exists(status)) return;  // the first launch
  if (std::filesystem::is_directory(status)) {
    setAside(path_.string() + " is a folder, not a file");
    return;
  }
  std::string error;
  auto text = readFile(path_, error);
  if (!text) {
    setAside(path_.string() + " cannot be read (" + error + ")");
    return;
  }
  StoreFileContents contents = parseStoreFile(*text);
  if (contents.error) {
    setAside(path_.string() + ":" + std::to_string(contents.error->line) + " is damaged (" +
             contents.error->message + ")");
    return;
  }
  values_ = std::move(contents.values);
}

void FileStore::setAside(const std::string& fault) {
  std::error_code ec;
  std::filesystem::path aside;
  for (int n = 1;; ++n) {
    aside = path_.string() + ".damaged-" + std::to_string(n);
    if (!std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) break;
  }
  std::filesystem::rename(path_, aside, ec);
  if (ec) {
    log::error("store file " + fault + "; it cannot be moved aside (" + ec.message() +
               "), starting with an empty store");
    return;
  }
  log::error("store file " + fault + "; moved to " + aside.filename().string() +
             ", starting with an empty store");
}

void FileStore::changed(std::string_view key) {
  std::optional<WriteStep> fault = std::exchange(failNext_, std::nullopt);
  std::string error = writeFileAtomically(path_, formatStoreFile(values_), fault);
  writeFailed_ = !error.empty();
  if (writeFailed_) log::error("store: \"" + std::string(key) + "\" not saved: " + error);
}

}  // namespace hw
