// The real store: keys in a JSON file, rewritten atomically on every change.
#pragma once

#include <filesystem>
#include <optional>

#include "engine/device/atomic_file.h"
#include "engine/device/store.h"

namespace hw {

class FileStore : public Store {
 public:
  static constexpr const char* kFileName = "store.json";

  // Reads `file` if it exists. A damaged file is logged (file, line, fault), renamed to
  // "<file>.damaged-N" and the store starts empty; it never throws.
  explicit FileStore(std::filesystem::path file);

  // "<folder>/<name>"; an empty folder means the platform's per-user data folder
  // (SDL_GetPrefPath). None when there is no such folder (logged).
  static std::optional<std::filesystem::path> fileIn(const std::string& folder,
                                                     const std::string& name = kFileName);

  const std::filesystem::path& path() const { return path_; }
  // The last write failed (logged); the values stay in memory and the next change retries.
  bool writeFailed() const { return writeFailed_; }
  // Makes the next write fail at `step` (tests of the failure path).
  void failNextWriteAt(WriteStep step) { failNext_ = step; }

 protected:
  void changed(std::string_view key) override;

 private:
  void load();
  void setAside(const std::string& fault);

  std::filesystem::path path_;
  bool writeFailed_ = false;
  std::optional<WriteStep> failNext_;
};

}  // namespace hw
