// The file-backed store: load with damage handling, atomic rewrite on every change.
//
// The file is small JSON (nlohmann-json) so that a person can read and mend it, and so that
// keys with spaces or any other characters need no escaping rules of our own.
#include "engine/device/file_store.h"

#include <SDL.h>

#include <utility>

#include "engine/core/log.h"
#include "engine/device/file_read.h"

namespace hw {
FileStore::FileStore(std::filesystem::path file, bool writeBehind) : path_(std::move(file)) {
  std::error_code ec;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  if (ec)
    log::error("store: cannot create the folder " + path_.parent_path().string() + ": " +
               ec.message());
  load();
  if (writeBehind) startWriter();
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
  // Whatever sits at the path is not trusted: a FIFO would hang the launch and /dev/zero
  // would be read without end, so only a regular file of a sane size is read.
  FileReadError error;
  auto text = readRegularFile(path_, error);
  if (!text && error.missing) return;  // the first launch
  if (!text) {
    setAside(path_.string() + " " + error.text);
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
  if (writer_) {
    takeFailures();
    queueWrite(Write{formatStoreFile(values_), fault, {std::string(key)}});
    return;
  }
  std::string error = writeFileAtomically(path_, formatStoreFile(values_), fault);
  writeFailed_ = !error.empty();
  if (writeFailed_) log::error("store: \"" + std::string(key) + "\" not saved: " + error);
}

}  // namespace hw
