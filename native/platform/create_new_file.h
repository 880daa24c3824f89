#pragma once
// Writing a file that must not exist yet (default settings files, exported
// controls): an existing file is never overwritten and a reader never sees a
// partly written one.
#include <filesystem>
#include <string_view>

#include "platform/file_write_error.h"

namespace orvek {

// Writes content to a fresh temporary beside `target`, flushes it to disk and
// then links it in as `target` without replacing anything. Throws
// FileWriteError: step `exists` when `target` is already there (also when it
// appeared meanwhile), `open`, `write` or `replace` for the other failures.
// The temporary never remains: it is an unnamed file until it becomes
// `target`, so not even a killed process leaves it behind (on file systems
// without unnamed files a uniquely named one, removed on every failure).
void create_new_file(const std::filesystem::path& target, std::string_view content);

}  // namespace orvek
