/*
 * Builds the path from the environment on each call, without creating or checking anything on
 * disk; the first usable variable wins, and the throw is reached only when neither is.
 */
#include "platform/user_dir.h"

#include <cstdlib>
#include <stdexcept>

namespace orvek {

std::filesystem::path platform_user_dir() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (data_home && *data_home) {
    const std::filesystem::path base(data_home);
    if (base.is_absolute()) return base / "orvek";
  }
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "orvek";
  throw std::runtime_error("cannot locate the user-data directory (XDG_DATA_HOME/HOME unset)");
}

}  // namespace orvek
