#include "platform/user_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/file_descriptor.h"

namespace orvek {

namespace {

UserFileRead user_file_outcome(UserFileStatus status, int error = 0) {
  UserFileRead result;
  result.status = status;
  if (error != 0) result.error = platform_detail::errno_code(error);
  return result;
}

bool user_file_absent(int error) { return error == ENOENT || error == ENOTDIR; }

// The verdict on what a status query found, or nothing when it may be read.
bool user_file_refused(const struct stat& info, std::uint64_t max_bytes, UserFileRead& out) {
  if (!S_ISREG(info.st_mode)) {
    out = user_file_outcome(UserFileStatus::not_regular, S_ISDIR(info.st_mode) ? EISDIR : ENOTSUP);
    return true;
  }
  if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > max_bytes) {
    out = user_file_outcome(UserFileStatus::too_large);
    return true;
  }
  return false;
}

}  // namespace

UserFileRead read_user_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
  UserFileRead refused;
  struct stat info {};
  // The first look follows links without opening anything: opening a device
  // may already act on it.
  if (::stat(path.c_str(), &info) != 0) {
    const int error = errno;
    return user_file_outcome(user_file_absent(error) ? UserFileStatus::missing : UserFileStatus::unreadable, error);
  }
  if (user_file_refused(info, max_bytes, refused)) return refused;

  // O_NONBLOCK: should a pipe have taken the file's place since, the open
  // returns at once instead of waiting for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    return user_file_outcome(user_file_absent(error) ? UserFileStatus::missing : UserFileStatus::unreadable, error);
  }
  platform_detail::FileDescriptor file(fd);
  if (::fstat(fd, &info) != 0) return user_file_outcome(UserFileStatus::unreadable, errno);
  if (user_file_refused(info, max_bytes, refused)) return refused;

  // Room for the size found and one byte more, growing up to one byte beyond
  // the bound: that byte tells a file that grew meanwhile.
  const std::uint64_t limit = max_bytes + 1;
  UserFileRead result;
  result.status = UserFileStatus::read;
  result.text.resize(static_cast<std::size_t>(static_cast<std::uint64_t>(info.st_size) + 1));
  std::size_t filled = 0;
  for (;;) {
    if (filled == result.text.size()) {
      if (result.text.size() >= limit) break;
      result.text.resize(static_cast<std::size_t>(std::min<std::uint64_t>(limit, 2 * result.text.size())));
    }
    const ssize_t got = ::read(fd, result.text.data() + filled, result.text.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return user_file_outcome(UserFileStatus::unreadable, errno);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled > max_bytes) return user_file_outcome(UserFileStatus::too_large);
  result.text.resize(filled);
  return result;
}

}  // namespace orvek
