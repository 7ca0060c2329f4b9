// The store's key-value operations, shared by the file and the memory implementations.
#include "engine/device/store.h"

#include "engine/core/log.h"

namespace hw {

// Keeps the integers in a map and calls the changed() hook after each real alteration, which the
// derived store turns into a write or a record.
bool Store::hasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

int Store::getInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void Store::setInt(std::string_view key, int value) {
  // Checked before the map is touched, so a refused key alters nothing and triggers no write.
  if (!isValidStoreKey(key)) {
    log::error("store: key is not valid UTF-8, not stored");
    return;
  }
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (it->second == value) return;
    it->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
  changed(key);
}

void Store::deleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  changed(key);
}

void MemoryStore::changed(std::string_view key) {
  // The callers alter the map before the hook runs, so a key that is absent here was just deleted.
  auto it = values_.find(key);
  writes_.push_back(
      {std::string(key), it == values_.end() ? std::nullopt : std::optional<int>(it->second)});
}

}  // namespace hw
