// The desktop's write-behind: one worker thread writes each change in order; a newer change
// stands in for one not yet begun.
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>

#include "engine/core/log.h"
#include "engine/device/file_store.h"

namespace hw {

struct FileStore::Writer {
  std::mutex mutex;
  std::condition_variable_any changed;
  std::optional<Write> next;  // not begun yet
  bool busy = false;
  bool lastFailed = false;
  std::vector<std::string> failures;
  std::jthread thread;  // last: stopped (after writing what is left) before the rest goes
};

void FileStore::EndWriter::operator()(Writer* writer) const {
  delete writer;
}

void FileStore::startWriter() {
  writer_.reset(new Writer());
  writer_->thread = std::jthread([w = writer_.get(), path = path_](std::stop_token stop) {
    std::unique_lock lock(w->mutex);
    // Stopping still writes what is waiting: the end waits for every change.
    while (w->changed.wait(lock, stop, [w] { return w->next.has_value(); })) {
      Write write = std::move(*w->next);
      w->next.reset();
      w->busy = true;
      lock.unlock();
      std::string error = writeFileAtomically(path, write.data, write.fault);
      lock.lock();
      w->busy = false;
      w->lastFailed = !error.empty();
      if (w->lastFailed)
        for (const std::string& key : write.keys)
          w->failures.push_back("store: \"" + key + "\" not saved: " + error);
      w->changed.notify_all();
    }
  });
}

FileStore::~FileStore() {
  if (!writer_) return;
  writer_->thread.request_stop();
  writer_->thread.join();
  takeFailures();
}

void FileStore::queueWrite(Write write) {
  std::lock_guard lock(writer_->mutex);
  // Standing in for a change not yet begun, it carries that one's keys too, so that a failure
  // names every change it lost, however far behind the worker is.
  if (writer_->next) {
    std::vector<std::string> keys = std::move(writer_->next->keys);
    for (std::string& key : write.keys)
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
    write.keys = std::move(keys);
  }
  writer_->next = std::move(write);
  writer_->changed.notify_all();
}

void FileStore::flush() {
  if (!writer_) return;
  {
    std::unique_lock lock(writer_->mutex);
    writer_->changed.wait(lock, [this] { return !writer_->next && !writer_->busy; });
  }
  takeFailures();
}

void FileStore::takeFailures() {
  std::vector<std::string> failures;
  {
    std::lock_guard lock(writer_->mutex);
    failures = std::exchange(writer_->failures, {});
    writeFailed_ = writer_->lastFailed;
  }
  for (const std::string& f : failures) log::error(f);
}

}  // namespace hw
