#include "platform/create_new_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_descriptor.h"
#include "platform/monotonic_clock.h"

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

}  // namespace

void create_new_file(const std::filesystem::path& target, std::string_view content) {
  // A temporary name nobody else holds: O_EXCL refuses names already taken.
  std::filesystem::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = target;
    temporary += ".tmp-" + std::to_string(monotonic_nanoseconds()) + "-" + std::to_string(::getpid());
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw FileWriteError(FileWriteStep::open, errno_code(errno), target);
  FileDescriptor file(fd);
  int error = platform_detail::write_sync_close(file, content);
  if (error != 0) {
    ::unlink(temporary.c_str());
    throw FileWriteError(FileWriteStep::write, errno_code(error), target);
  }
  error = link_without_replacing(temporary, target);
  if (error != 0) {
    ::unlink(temporary.c_str());
    throw FileWriteError(error == EEXIST ? FileWriteStep::exists : FileWriteStep::replace, errno_code(error), target);
  }
  error = platform_detail::sync_directory_of(target);
  if (error != 0) throw FileWriteError(FileWriteStep::replace, errno_code(error), target);
}

}  // namespace orvek
