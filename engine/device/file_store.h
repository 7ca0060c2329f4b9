// The real store: keys in a JSON file, rewritten atomically on every change.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/device/atomic_file.h"
#include "engine/device/store.h"

namespace hw {

class FileStore : public Store {
 public:
  static constexpr const char* kFileName = "store.json";

  // Reads `file` if it exists. A damaged file is logged (file, line, fault), renamed to
  // "<file>.damaged-N" and the store starts empty; it never throws.
  // With `writeBehind`, each change is written on a worker thread instead of before the
  // setter returns (a durable write waits for the disk twice, milliseconds each): in order,
  // a newer change standing in for one not yet begun (the file ends the same). A failure is
  // logged on the store's own thread at the next change, flush() or the end; the end waits
  // for every change to be written.
  explicit FileStore(std::filesystem::path file, bool writeBehind = false);
  ~FileStore() override;
  // Waits until every change so far is written (or has failed, logged).
  void flush();

  // "<folder>/<name>"; an empty folder means the platform's per-user data folder
  // (SDL_GetPrefPath). None when there is no such folder (logged).
  static std::optional<std::filesystem::path> fileIn(const std::string& folder,
                                                     const std::string& name = kFileName);

  const std::filesystem::path& path() const { return path_; }
  // The last write failed (logged); the values stay in memory and the next change retries.
  bool writeFailed() {
    flush();
    return writeFailed_;
  }
  // Makes the next write fail at `step` (tests of the failure path).
  void failNextWriteAt(WriteStep step) { failNext_ = step; }

 protected:
  void changed(std::string_view key) override;

 private:
  void load();
  void setAside(const std::string& fault);
  // Logs what the writer met since last asked (on the store's thread).
  void takeFailures();

  std::filesystem::path path_;
  bool writeFailed_ = false;
  std::optional<WriteStep> failNext_;

  struct Write {
    std::string data;
    std::optional<WriteStep> fault;
    std::vector<std::string> keys;  // the changes it writes, oldest first
  };
  // The platform's write-behind: a worker thread on desktop (file_store_desktop.cpp); on the
  // web the write itself, then the browser's storage sync (file_store_web.cpp).
  struct Writer;
  struct EndWriter {  // defined with Writer, so that this file needs no more of it
    void operator()(Writer* writer) const;
  };
  void startWriter();
  void queueWrite(Write write);
  std::unique_ptr<Writer, EndWriter> writer_;
};

}  // namespace hw
