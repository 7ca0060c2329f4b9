// The store file: a JSON object of string keys and 32-bit integer values, read and written.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace hw {

using StoreValues = std::map<std::string, int, std::less<>>;

struct StoreFileError {
  int line = 0;  // 1-based; 0 when the fault has no place in the text
  std::string message;
};

struct StoreFileContents {
  StoreValues values;                   // empty when there is an error
  std::optional<StoreFileError> error;  // the first fault found
};

// Parses a whole store file. Anything but one object of unique keys with integer values in
// the 32-bit range is an error (an empty file too: a finished write never leaves one).
StoreFileContents parseStoreFile(std::string_view text);

// The text parseStoreFile reads back as `values`; keys must be valid UTF-8.
std::string formatStoreFile(const StoreValues& values);

// Whether a key can be written to a store file (JSON strings are UTF-8).
bool isValidStoreKey(std::string_view key);

}  // namespace hw
