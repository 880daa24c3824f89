#pragma once
// The Direct3D backends' programs: one HLSL source (d3d_programs.hlsl, kept
// in the program's read-only data by the build) and its seven entry points
// with the profile each is compiled for.
#include <cstdint>

namespace orvek::d3d {

// The HLSL text, NUL-terminated.
extern const char* const kProgramSource;

struct ProgramEntry {
  const char* name;    // the entry point
  const char* target;  // "vs_5_0", "ps_5_0" or "cs_5_0"
};

// In the order the backends compile them.
inline constexpr ProgramEntry kProgramEntries[] = {
    {"vs_raster", "vs_5_0"}, {"ps_raster", "ps_5_0"}, {"vs_mask", "vs_5_0"},  {"ps_mask", "ps_5_0"},
    {"vs_full", "vs_5_0"},   {"ps_shadow", "ps_5_0"}, {"cs_resolve", "cs_5_0"},
};
inline constexpr int kProgramEntryCount = 7;

// D3DCompile's flags: optimisation level 3 and IEEE strictness.
inline constexpr std::uint32_t kCompileOptimization3 = 1u << 15, kCompileIeeeStrictness = 1u << 13;

// The source name the compiler reports messages under.
inline constexpr const char* kProgramSourceName = "orvek";

}  // namespace orvek::d3d
