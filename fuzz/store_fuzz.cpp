// Fuzzes the store-file reader: it must never crash, and what it accepts must write back
// to a file that reads as the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/device/store_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  hw::StoreFileContents contents = hw::parseStoreFile(text);
  if (contents.error) {
    if (!contents.values.empty() || contents.error->line < 1) std::abort();
    return 0;
  }
  for (const auto& [key, value] : contents.values)
    if (!hw::isValidStoreKey(key)) std::abort();
  hw::StoreFileContents again = hw::parseStoreFile(hw::formatStoreFile(contents.values));
  if (again.error || again.values != contents.values) std::abort();
  return 0;
}
