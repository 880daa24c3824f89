#pragma once
// The host's third-person camera mod ("third_person.ini").
//
// Stand-in: the shoulder camera comes with the player subsystem. Until then it
// reads nothing and never becomes active; switching it on only keeps the flag
// and notes "ThirdPersonCamera::set_enabled" for the report at exit.
#include <cstdint>
#include <filesystem>
#include <string>

#include "assets/not_built_set.h"

namespace orvek {

class ThirdPersonCamera {
 public:
  explicit ThirdPersonCamera(std::filesystem::path file);

  void set_enabled(bool enabled, bool save);
  // Enabled, valid and in use: never yet.
  bool is_active() const { return enabled && active && in_use; }

  std::filesystem::path path;
  std::string error;  // empty: loaded (or missing)
  std::uint8_t enabled = 0;
  std::uint8_t active = 0;
  std::uint8_t in_use = 0;
  float fade = 0;
  NotBuiltSet not_built;
};

}  // namespace orvek
