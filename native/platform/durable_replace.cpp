#include "platform/durable_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/file_descriptor.h"
#include "platform/replace_file.h"
#include "platform/replace_hook.h"

namespace orvek {

using platform_detail::errno_code;
using platform_detail::FileDescriptor;

namespace {

// Writes content to the temporary, flushed to disk when `flush`, and renames
// it over the target; on a failure the temporary goes and the target stays.
void durable_replace_through(const std::filesystem::path& target, const std::filesystem::path& temporary,
                             std::string_view content, bool flush) {
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) throw FileWriteError(FileWriteStep::open, errno_code(errno), temporary);
  FileDescriptor file(fd);
  int error = 0;
  if (flush) {
    error = platform_detail::write_sync_close(file, content);
  } else {
    error = platform_detail::write_all(file.get(), content);
    if (error == 0) error = file.close();
  }
  if (error != 0) {
    ::unlink(temporary.c_str());
    throw FileWriteError(FileWriteStep::write, errno_code(error), temporary);
  }
  platform_detail::run_replace_hook();
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    error = errno;
    ::unlink(temporary.c_str());
    throw FileWriteError(FileWriteStep::replace, errno_code(error), target);
  }
}

}  // namespace

void durable_replace(const std::filesystem::path& target, const std::filesystem::path& temporary,
                     std::string_view content) {
  durable_replace_through(target, temporary, content, true);
  // The rename is on disk only once the directory is.
  const int error = platform_detail::sync_directory_of(target);
  if (error != 0) throw FileWriteError(FileWriteStep::replace, errno_code(error), target);
}

void replace_file(const std::filesystem::path& target, const std::filesystem::path& temporary,
                  std::string_view content) {
  durable_replace_through(target, temporary, content, false);
}

}  // namespace orvek
