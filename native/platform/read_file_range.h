#pragma once
// Reading the part of a file another process may still be appending to
// (control files): one bounded read from an offset, which never blocks on a
// file that is not a regular file (a pipe, a device).
#include <cstdint>
#include <filesystem>
#include <string>

namespace orvek {

// Replaces `out` with at most `max_bytes` of the regular file at `path` from
// `offset` on (empty when the file ends before it) and sets `file_size` to
// the file's size. False, with `out` empty, when the file cannot be opened,
// is not a regular file or cannot be read.
bool read_file_range(const std::filesystem::path& path, std::uint64_t offset, std::uint64_t max_bytes,
                     std::string& out, std::uint64_t& file_size);

}  // namespace orvek
