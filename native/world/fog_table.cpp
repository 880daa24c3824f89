// The fog table generator and the World's fog table refresh.
#include "world/fog_table.h"

#include <cmath>
#include <stdexcept>

#include "events/event_vm.h"
#include "world/world.h"

namespace orvek {

// Entry 0 gives 1, entry 24 gives 3 and entry 127 gives 248.
float fog_entry_depth(std::uint32_t j) {
  return std::ldexp(static_cast<float>(16 + j % 16) / 16.0f, static_cast<int>(j / 16));
}

void njGenerateFogTable3(FogTable& record, float n, float f) {
  if (!std::isfinite(n) || !std::isfinite(f)) throw std::runtime_error("fog generation: nonfinite camera parameters");

  // The density is -f cut to eight significant bits: the console keeps it as
  // a byte of mantissa and an exponent.
  float density = 65536.0f;
  if (!(n < -65535.0f)) {
    int e = 0;
    // For f = -1001, m * 65536 is 64064, b is 250 and the density becomes 1000. The exponent check
    // requires -f to be at least 1 and below 2^31.
    const float m = std::frexp(-f, &e);
    if (!(f < 0.0f) || e < 1 || e > 31) throw std::runtime_error("fog generation: unsupported density exponent/sign");
    const auto b = static_cast<std::uint32_t>(m * 65536.0f) >> 8;  // 128 ... 255
    density = std::ldexp(1.0f + static_cast<float>(b - 128) / 128.0f, e - 1);
  }

  const bool scaled = f / 256.0f > n;
  const float g = scaled ? -f : 1.0f;
  std::array<float, kFogTableEntries> t{};
  std::uint32_t c = 0;
  for (std::uint32_t j = 0; j < kFogTableEntries; ++j) {
    // t falls as j rises, so the c counted entries are the first c of the table.
    t[j] = g / fog_entry_depth(j);
    if (t[j] >= -n) ++c;
  }

  std::array<float, kFogTableEntries> v{};
  if (!scaled) {
    v = t;
  } else if (c == 1) {
    // With one entry, h below would be f + t[0] = 0, a division by zero.
    v[0] = 1.0f;
  } else if (c >= 2) {
    // For n = -100 and f = -1000, c is 53 and h is -900: entry 0 ends at 0, entry 52 and those
    // after it at 255.
    const float h = f + t[c - 1];
    for (std::uint32_t j = 0; j < c; ++j) v[j] = 1.0f - (t[j] + f) / h;
  }
  for (float& entry : v) {
    const float product = 255.0f * entry;
    entry = 255.0f - product;
    if (!std::isfinite(entry)) throw std::runtime_error("fog generation: nonfinite table entry");
  }
  // The record is written only after the last check that can throw.
  record.table = v;
  record.density = density;
}

void World::update_fog_table() {
  const bool overridden = event_vm && (event_vm->flags.word0(kStFlg) & 0x100000u) != 0;
  fog_state.colour_in_use = overridden ? fog_state.override_colour & 0xFFFFFFu : fog_state.fog_color;
  try {
    njGenerateFogTable3(fog_table, fog_state.fog_value_a, fog_state.fog_value_b);
    fog_table.in_use = 1;
  } catch (const std::runtime_error& e) {
    // The previous table, density and in_use stay, but colour_in_use has already changed.
    report(std::string("njGenerateFogTable3: ") + e.what());
  }
}

}  // namespace orvek
