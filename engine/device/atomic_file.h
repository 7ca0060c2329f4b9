// Replacing a file so that a reader, or a restart after a crash, sees the old or the new one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hw {

// The steps of an atomic write, named so that a test can make one of them fail.
enum class WriteStep { CreateTemp, WriteData, SyncData, Rename };

// Writes `data` to "<path>.tmp" in the same folder (removing whatever was there first, then
// creating it exclusively, never through a link), flushes it to the disk and renames it
// over `path`. Returns an error text (empty on success); on failure `path` is untouched
// and the temp file removed. `failAt` makes that step fail (WriteData after half the data).
std::string writeFileAtomically(const std::filesystem::path& path, std::string_view data,
                                std::optional<WriteStep> failAt = std::nullopt);

// "<path>.tmp": where writeFileAtomically stages the new contents.
std::filesystem::path tempPathFor(const std::filesystem::path& path);

}  // namespace hw
