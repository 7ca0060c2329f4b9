// The web's write-behind: the file is written at once (the browser's file system is memory),
// then the browser's storage (IndexedDB, mounted at the data folder by the page) is synced
// behind the game. A sync asked for while one runs runs again after it, so the last change
// always reaches the storage; a failed sync is logged as an error.
#include <emscripten.h>

#include <utility>

#include "engine/core/log.h"
#include "engine/device/file_store.h"

extern "C" EMSCRIPTEN_KEEPALIVE void hw_storage_sync_failed(const char* why) {
  hw::log::error(std::string("store: the browser's storage did not take the change: ") + why);
}

// clang-format off
EM_JS(void, hw_sync_storage, (), {
  var s = Module.hwStorageSync || (Module.hwStorageSync = {running: false, again: false});
  if (s.running) { s.again = true; return; }
  s.running = true;
  var done = function(err) {
    if (err) Module.ccall('hw_storage_sync_failed', null, ['string'], [String(err.message || err.code || err)]);
    if (s.again) { s.again = false; FS.syncfs(false, done); } else { s.running = false; }
  };
  FS.syncfs(false, done);
});
// clang-format on

namespace hw {

struct FileStore::Writer {};

void FileStore::EndWriter::operator()(Writer* writer) const {
  delete writer;
}

void FileStore::startWriter() {
  writer_.reset(new Writer());
}

FileStore::~FileStore() = default;

// Nothing is left behind a write here but the sync, so a failure is logged at once.
void FileStore::queueWrite(Write write) {
  std::string error = writeFileAtomically(path_, write.data, write.fault);
  writeFailed_ = !error.empty();
  if (writeFailed_)
    for (const std::string& key : write.keys)
      log::error("store: \"" + key + "\" not saved: " + error);
  else
    hw_sync_storage();
}

void FileStore::flush() {}

void FileStore::takeFailures() {}

}  // namespace hw
