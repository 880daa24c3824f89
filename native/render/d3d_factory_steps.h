#pragma once
// What the two Direct3D factories share: the driver choice of an environment
// variable and the adapter name.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/d3d_device.h"

namespace orvek::d3d {

// The value of an environment variable as a 16-byte buffer takes it: a
// longer value (or none) is the empty text.
inline std::string short_environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || std::strlen(value) >= 16) return {};
  return value;
}

// "warp" exactly selects the WARP device; anything else the hardware.
inline DriverKind driver_of_environment(const char* name) {
  return short_environment(name) == "warp" ? DriverKind::warp : DriverKind::hardware;
}

inline constexpr std::size_t kAdapterNameBytes = 127;

}  // namespace orvek::d3d
