#pragma once
// A file descriptor closed on scope exit, and the writing loop the file
// services share. Used inside the platform library only.
#include <cstddef>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace orvek::platform_detail {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now; the errno value of a failed close, else 0.
  int close();

 private:
  int fd_ = -1;
};

// Writes all of data, continuing after partial writes and interruptions;
// 0 or the errno value of the failure.
int write_all(int fd, std::string_view data);

// Writes all of data, flushes it to disk and closes the file; 0 or the errno
// value of the first failure.
int write_sync_close(FileDescriptor& file, std::string_view data);

// Opens the directory holding file (the current one for a bare name) and
// flushes it to disk, so that a rename into it survives a crash; 0 or an
// errno value. File systems that cannot flush directories (EINVAL) count as
// success.
int sync_directory_of(const std::filesystem::path& file);

inline std::error_code errno_code(int value) { return {value, std::generic_category()}; }

}  // namespace orvek::platform_detail
