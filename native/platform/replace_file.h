#pragma once
// Replacing a file that readers poll (state documents written every tick):
// a reader sees the old file or the new one, never a part. Unlike
// durable_replace nothing is flushed to disk, so that a replace costs no
// more than its write.
#include <filesystem>
#include <string_view>

#include "platform/file_write_error.h"

namespace orvek {

// Writes content to `temporary` (created or truncated; a link there is
// refused) and renames it over `target`. Throws FileWriteError naming the
// failed step; on every failure the temporary is removed and `target` is
// left as it was.
void replace_file(const std::filesystem::path& target, const std::filesystem::path& temporary,
                  std::string_view content);

}  // namespace orvek
