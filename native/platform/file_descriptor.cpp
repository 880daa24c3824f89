/*
 * Owns a descriptor and carries file contents through writing, flushing and closing, with failures
 * passed back as errno values instead of exceptions.
 */
#include "platform/file_descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace orvek::platform_detail {

FileDescriptor::~FileDescriptor() { close(); }

int FileDescriptor::close() {
  if (fd_ < 0) return 0;
  const int result = ::close(fd_);
  fd_ = -1;
  // Linux releases the descriptor even when close reports EINTR; the data
  // was already flushed by the caller's fsync, so that is no failure.
  return result != 0 && errno != EINTR ? errno : 0;
}

int write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // Without progress the loop would never end, so a zero-byte write becomes an error.
    if (written == 0) return EIO;
    // Drops what was accepted: 4 of 10 bytes written leaves 6 for the next round.
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int write_sync_close(FileDescriptor& file, std::string_view data) {
  int error = write_all(file.get(), data);
  if (error == 0 && ::fsync(file.get()) != 0) error = errno;
  // After an earlier failure the file stays open here and its destructor closes it, keeping the
  // first error.
  if (error == 0) error = file.close();
  return error;
}

int sync_directory_of(const std::filesystem::path& file) {
  const std::filesystem::path parent = file.parent_path();
  // A bare "save.dat" has an empty parent path, which open would reject.
  const char* directory = parent.empty() ? "." : parent.c_str();
  const int fd = ::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  FileDescriptor dir(fd);
  if (::fsync(dir.get()) != 0 && errno != EINVAL) return errno;
  return dir.close();
}

}  // namespace orvek::platform_detail
