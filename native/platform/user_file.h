#pragma once
// Reading a small file of the user directory whole (settings files, the
// system file) without ever blocking on it: anything but a regular file is
// refused before a byte is read, so a named pipe, a device, a directory or a
// link to one can neither stall start-up nor flood it, and a file larger than
// its reader's bound is refused by its size, however sparse it is.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace orvek {

enum class UserFileStatus {
  read,         // text holds the whole file
  missing,      // nothing at the path (or a dangling link)
  not_regular,  // a directory, pipe, socket or device, also behind a link
  too_large,    // a regular file of more than max_bytes
  unreadable,   // the status query or the open failed otherwise (error says why)
};

struct UserFileRead {
  UserFileStatus status = UserFileStatus::missing;
  std::string text;
  // Why it was not read: the system's error when unreadable or missing; for
  // not_regular what a size query reports (is_a_directory for a directory,
  // not_supported for anything else).
  std::error_code error;
};

// Looks at the file's type and size first and opens it without blocking
// (a pipe without a writer is refused, never waited on); what was opened is
// checked again, so a file swapped after the first look is refused too. A
// file that grows past max_bytes while it is read is too_large.
UserFileRead read_user_file(const std::filesystem::path& path, std::uint64_t max_bytes);

}  // namespace orvek
