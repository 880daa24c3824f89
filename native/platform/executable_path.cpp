#include "platform/executable_path.h"

#include <unistd.h>

#include <string>

namespace orvek {

std::optional<std::filesystem::path> executable_path() {
  // readlink never says how long the target is: grow the buffer until the
  // answer no longer fills it.
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return std::nullopt;
    if (static_cast<std::size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      if (buffer.empty()) return std::nullopt;
      return std::filesystem::path(buffer);
    }
    if (buffer.size() > (std::size_t{1} << 24)) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace orvek
