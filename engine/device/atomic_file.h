// Replacing a file so that a reader, or a restart after a crash, sees the old or the new one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hw {

// The steps of an atomic write, named so that a test can make one of them fail.
enum class WriteStep { CreateTemp, WriteData, SyncData, Rename };

// Whether a write waits for the disk (fsync of the file, then of its folder) before the
// rename and the return. A file the game can make again (a cache whose files check
// themselves) need not: a crash may lose it, and the next run makes it anew.
enum class Flush { ToDisk, NotWaited };

// Writes `data` to "<path>.tmp" in the same folder (removing whatever was there first, then
// creating it exclusively, never through a link), flushes it to the disk and renames it
// over `path`. Returns an error text (empty on success); on failure `path` is untouched
// and the temp file removed. `failAt` makes that step fail (WriteData after half the data).
std::string writeFileAtomically(const std::filesystem::path& path, std::string_view data,
                                std::optional<WriteStep> failAt = std::nullopt,
                                Flush flush = Flush::ToDisk);

// A file the user named (a screenshot), written the same way but with care for what is at
// `path`: a link is not followed and a file of another kind than a regular one is not
// replaced (both an error); the contents are staged in a temp file of a fresh name beside
// it, so that nothing already there is removed. Returns an error text (empty on success).
std::string writeUserFile(const std::filesystem::path& path, std::string_view data,
                          std::optional<WriteStep> failAt = std::nullopt);

// "<path>.tmp": where writeFileAtomically stages the new contents.
std::filesystem::path tempPathFor(const std::filesystem::path& path);

}  // namespace hw
