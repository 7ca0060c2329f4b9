// The persistent integer store: string keys (spaces allowed) to 32-bit integers.
//
//   Store* store = world.system<Store>();
//   if (!store->hasKey("StartPolicy")) store->setInt("StartPolicy", 100);
//
// FileStore (file_store.h) keeps the keys in a file; MemoryStore, the test implementation,
// keeps them in memory and records every write.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/system.h"
#include "engine/device/store_format.h"

namespace hw {

class Store : public System {
 public:
  bool hasKey(std::string_view key) const;
  // The stored value, or `fallback` when the key is absent.
  int getInt(std::string_view key, int fallback = 0) const;
  // Stores the value; a key that is not valid UTF-8 is refused with a log line.
  void setInt(std::string_view key, int value);
  void deleteKey(std::string_view key);
  const StoreValues& values() const { return values_; }

 protected:
  // Called after every change that altered the values (a set to the same value does not).
  virtual void changed(std::string_view key) = 0;
  StoreValues values_;
};

// The test store: nothing on disk; every write and delete is recorded in order.
class MemoryStore : public Store {
 public:
  struct Write {
    std::string key;
    std::optional<int> value;  // none for a delete
    friend bool operator==(const Write&, const Write&) = default;
  };
  MemoryStore() = default;
  explicit MemoryStore(StoreValues initial) { values_ = std::move(initial); }
  const std::vector<Write>& writes() const { return writes_; }

 protected:
  void changed(std::string_view key) override;

 private:
  std::vector<Write> writes_;
};

}  // namespace hw
