#pragma once
// Replacing a settings or save file so that a crash or power loss leaves
// either the old file or the new one, never a mixture.
#include <filesystem>
#include <string_view>

#include "platform/file_write_error.h"

namespace orvek {

// Writes content to `temporary` (created or truncated; a link there is
// refused), flushes it to disk, renames it over `target` and flushes the
// directory so that the rename itself is on disk before returning. Throws
// FileWriteError naming the failed step; on every failure the temporary is
// removed and `target` is left as it was.
void durable_replace(const std::filesystem::path& target, const std::filesystem::path& temporary,
                     std::string_view content);

}  // namespace orvek
