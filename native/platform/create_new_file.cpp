#include "platform/create_new_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_descriptor.h"
#include "platform/monotonic_clock.h"
#include "platform/replace_hook.h"

namespace orvek {

using platform_detail::errno_code;
using platform_detail::FileDescriptor;

namespace {

// Puts the finished temporary in place as target without replacing an
// existing file: a hard link where the file system has them, else a rename
// that refuses to overwrite. 0 or an errno value (EEXIST: target exists).
int link_without_replacing(const std::filesystem::path& temporary, const std::filesystem::path& target) {
  if (::link(temporary.c_str(), target.c_str()) == 0) {
    ::unlink(temporary.c_str());
    return 0;
  }
  const int link_error = errno;
  if (link_error != EPERM && link_error != EOPNOTSUPP && link_error != ENOSYS && link_error != EMLINK)
    return link_error;
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  return errno;
}

[[noreturn]] void create_new_failed(FileWriteStep step, int error, const std::filesystem::path& target) {
  throw FileWriteError(step, errno_code(error), target);
}

[[noreturn]] void create_new_link_failed(int error, const std::filesystem::path& target) {
  create_new_failed(error == EEXIST ? FileWriteStep::exists : FileWriteStep::replace, error, target);
}

// The file without a name until it is complete: an unnamed file in the
// target's directory, linked in as target at the end, so that a process
// killed at any point leaves nothing behind. False when the file system
// cannot make unnamed files; the caller then takes a named temporary.
bool create_new_unnamed(const std::filesystem::path& target, std::string_view content) {
  const std::filesystem::path parent = target.parent_path();
  const int fd = ::open(parent.empty() ? "." : parent.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int error = errno;
    if (error == EOPNOTSUPP || error == EISDIR || error == EINVAL) return false;
    create_new_failed(FileWriteStep::open, error, target);
  }
  FileDescriptor file(fd);
  int error = platform_detail::write_all(fd, content);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (error != 0) create_new_failed(FileWriteStep::write, error, target);
  platform_detail::run_replace_hook();
  // Linking an unnamed file needs its /proc name; without /proc the named
  // temporary below does the work.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    error = errno;
    if (error == ENOENT && ::access("/proc/self/fd", F_OK) != 0) return false;
    create_new_link_failed(error, target);
  }
  error = file.close();
  if (error != 0) create_new_failed(FileWriteStep::write, error, target);
  return true;
}

}  // namespace

void create_new_file(const std::filesystem::path& target, std::string_view content) {
  if (create_new_unnamed(target, content)) {
    const int error = platform_detail::sync_directory_of(target);
    if (error != 0) create_new_failed(FileWriteStep::replace, error, target);
    return;
  }
  // A temporary name nobody else holds: O_EXCL refuses names already taken.
  std::filesystem::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = target;
    temporary += ".tmp-" + std::to_string(monotonic_nanoseconds()) + "-" + std::to_string(::getpid());
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) create_new_failed(FileWriteStep::open, errno, target);
  FileDescriptor file(fd);
  int error = platform_detail::write_sync_close(file, content);
  if (error != 0) {
    ::unlink(temporary.c_str());
    create_new_failed(FileWriteStep::write, error, target);
  }
  platform_detail::run_replace_hook();
  error = link_without_replacing(temporary, target);
  if (error != 0) {
    ::unlink(temporary.c_str());
    create_new_link_failed(error, target);
  }
  error = platform_detail::sync_directory_of(target);
  if (error != 0) create_new_failed(FileWriteStep::replace, error, target);
}

}  // namespace orvek
