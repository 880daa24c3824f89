#pragma once
// The fog table: 128 fog strengths indexed by a pseudo-floating-point form of
// the reciprocal depth (four exponent bits, four mantissa bits), with the fog
// density the rasteriser scales depths by. Built from the fog's near and far
// values by the console library's generator.
#include <array>
#include <cstdint>

namespace orvek {

inline constexpr std::size_t kFogTableEntries = 128;

// The fog record the scene build copies: in use, the table (0 at entry 0,
// rising to 255 where the fog is full) and the density.
struct FogTable {
  std::int32_t in_use = 0;
  std::array<float, kFogTableEntries> table{};
  float density = 0;
};

// Fills the record's table and density from the fog near value n and far
// value f (f must be negative unless n is below -65535). Throws a runtime
// error, leaving the record untouched: "fog generation: nonfinite camera
// parameters", "fog generation: unsupported density exponent/sign" or
// "fog generation: nonfinite table entry".
void njGenerateFogTable3(FogTable& record, float n, float f);

// The depth step of table entry j: 2^(j / 16) * (16 + j % 16) / 16.
float fog_entry_depth(std::uint32_t j);

}  // namespace orvek
