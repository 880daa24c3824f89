/*
 * Opens the file, checks the open descriptor rather than the path, clamps the request to the size
 * found and reads until the range is full or the file ends.
 */
#include "platform/read_file_range.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/file_descriptor.h"

namespace orvek {

bool read_file_range(const std::filesystem::path& path, std::uint64_t offset, std::uint64_t max_bytes,
                     std::string& out, std::uint64_t& file_size) {
  out.clear();
  file_size = 0;
  // Non-blocking, so that a pipe in the file's place cannot hold the open.
  platform_detail::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) return false;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  file_size = static_cast<std::uint64_t>(info.st_size);
  if (offset >= file_size) return true;
  // The offset is below the size here, so the subtraction cannot wrap: size 100, offset 90 and
  // max_bytes 64 give 10 bytes.
  out.resize(static_cast<std::size_t>(std::min(max_bytes, file_size - offset)));
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = ::pread(file.get(), out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      out.clear();
      return false;
    }
    if (got == 0) break;  // the file shrank meanwhile
    done += static_cast<std::size_t>(got);
  }
  // Cuts off the zero bytes resize put in where a shrinking file gave fewer.
  out.resize(done);
  return true;
}

}  // namespace orvek
