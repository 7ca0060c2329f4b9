// The web's write-behind: the file is written at once (the browser's file system is memory),
// then the browser's storage (IndexedDB, mounted at the data folder by the page) is synced
// behind the game. A sync asked for while one runs runs again after it, so the last change
// always reaches the storage. A sync that fails, or never answers, is tried again (at the
// next change, after a delay that grows to a few seconds, and at once when the page is
// hidden, perhaps for good) until one lands: each sync carries every file newer than the
// storage's copy, so the first that lands carries every change refused before it. A run of
// failures is logged once, and its end once.
#include <emscripten.h>

#include <utility>

#include "engine/core/log.h"
#include "engine/device/file_store.h"

extern "C" EMSCRIPTEN_KEEPALIVE void hw_storage_sync_failed(const char* why) {
  hw::log::error(std::string("store: the browser's storage did not take the change: ") + why +
                 "; trying again");
}

extern "C" EMSCRIPTEN_KEEPALIVE void hw_storage_sync_recovered() {
  hw::log::info("store: the browser's storage took the changes again");
}

// IDBFS reports some failures of IndexedDB as nothing at all (its request handlers read the
// error from the wrong `this`), so a sync with no answer in kAnswerMs counts as failed; a late
// answer from it is ignored. The page sets Module.hwStorageUnread when the storage could not
// be read before the game started: a sync would then replace the progress kept there with
// this visit's (nearly empty) store, so nothing is synced in that visit.
// clang-format off
EM_JS(void, hw_sync_storage, (), {
  var s = Module.hwStorageSync;
  if (!s) {
    var kAnswerMs = 10000, kFirstRetryMs = 500, kLongestRetryMs = 8000;
    s = Module.hwStorageSync = {running: false, again: false, failing: false, attempt: 0,
                                watchdog: null, retry: null, delay: 0};
    var why = function(err) {
      if (err && err.name && err.message) return err.name + ': ' + err.message;
      return String((err && (err.message || err.code)) || err);
    };
    var done = function(attempt, err) {
      if (attempt !== s.attempt || !s.running) return;
      clearTimeout(s.watchdog);
      s.running = false;
      if (err) {
        if (!s.failing) Module.ccall('hw_storage_sync_failed', null, ['string'], [why(err)]);
        s.failing = true;
        s.delay = s.delay ? Math.min(2 * s.delay, kLongestRetryMs) : kFirstRetryMs;
        s.again = false;
        s.retry = setTimeout(function() { s.retry = null; s.sync(); }, s.delay);
        return;
      }
      if (s.failing) Module.ccall('hw_storage_sync_recovered', null, [], []);
      s.failing = false;
      s.delay = 0;
      if (s.again) s.sync();
    };
    s.sync = function() {
      if (Module.hwStorageUnread) return;
      if (s.retry !== null) { clearTimeout(s.retry); s.retry = null; }
      if (s.running) { s.again = true; return; }
      s.running = true;
      s.again = false;
      var attempt = ++s.attempt;
      s.watchdog = setTimeout(function() {
        // Given up on, it is no longer in flight: else every later sync warns that two are.
        FS.syncFSRequests = Math.max(0, FS.syncFSRequests - 1);
        done(attempt, new Error('no answer in ' + kAnswerMs / 1000 + ' s'));
      }, kAnswerMs);
      FS.syncfs(false, function(err) { done(attempt, err); });
    };
    document.addEventListener('visibilitychange', function() {
      if (document.visibilityState === 'hidden' && s.retry !== null) s.sync();
    });
  }
  s.sync();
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
