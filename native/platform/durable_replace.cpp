#include "platform/durable_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/file_descriptor.h"

namespace orvek {

using platform_detail::FileDescriptor;

namespace {

std::error_code errno_code(int value) { return {value, std::generic_category()}; }

std::filesystem::path directory_of(const std::filesystem::path& file) {
  const std::filesystem::path parent = file.parent_path();
  return parent.empty() ? std::filesystem::path(".") : parent;
}

}  // namespace

void durable_replace(const std::filesystem::path& target, const std::filesystem::path& temporary,
                     std::string_view content) {
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) throw FileWriteError(FileWriteStep::open, errno_code(errno), temporary);
  FileDescriptor file(fd);
  int error = platform_detail::write_all(file.get(), content);
  if (error == 0 && ::fsync(file.get()) != 0) error = errno;
  if (error == 0) error = file.close();
  if (error != 0) {
    ::unlink(temporary.c_str());
    throw FileWriteError(FileWriteStep::write, errno_code(error), temporary);
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    error = errno;
    ::unlink(temporary.c_str());
    throw FileWriteError(FileWriteStep::replace, errno_code(error), target);
  }
  // The rename is on disk only once the directory is.
  error = platform_detail::sync_directory(directory_of(target).c_str());
  if (error != 0) throw FileWriteError(FileWriteStep::replace, errno_code(error), target);
}

}  // namespace orvek
