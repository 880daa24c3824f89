#include "platform/append_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/file_descriptor.h"

namespace orvek {

using platform_detail::errno_code;

AppendFile::AppendFile(const std::filesystem::path& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd_ < 0) throw FileWriteError(FileWriteStep::open, errno_code(errno), path);
}

AppendFile::~AppendFile() {
  if (fd_ >= 0) ::close(fd_);
}

AppendFile::AppendFile(AppendFile&& other) noexcept : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    path_ = std::move(other.path_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void AppendFile::append_line(std::string_view line) {
  if (fd_ < 0) throw FileWriteError(FileWriteStep::write, errno_code(EBADF), path_);
  std::string record(line);
  record += '\n';
  // One write, so that the line lands whole at the end even while another
  // process appends to the same file. A short write is reported, not resumed:
  // resuming would split the line.
  ssize_t written;
  do {
    written = ::write(fd_, record.data(), record.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) throw FileWriteError(FileWriteStep::write, errno_code(errno), path_);
  if (static_cast<std::size_t>(written) != record.size())
    throw FileWriteError(FileWriteStep::write, errno_code(ENOSPC), path_);
}

void append_line(const std::filesystem::path& path, std::string_view line) { AppendFile(path).append_line(line); }

}  // namespace orvek
