#pragma once
// The Direct3D backends' programs: one HLSL source (d3d_programs.hlsl, kept
// in the program's read-only data by the build) and its seven entry points
// with the profile each is compiled for.
#include <cstdint>

#include "platform/d3d12_device.h"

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

// D3DCompile's flags, optimisation level 3 and IEEE strictness, are
// kCompileOptimization3 and kCompileIeeeStrictness of d3d12_device.h.

// The programs' constant buffers as the HLSL declares them.
struct FrameConstants {  // b0
  float width, height;   // render size
  std::uint32_t fog_pixel, wireframe, background;
  std::uint32_t mask_width, mask_height;  // render size again
  std::uint32_t mask_scale;
};
static_assert(sizeof(FrameConstants) == 32);

struct CompositeConstants {  // b1
  float width, height;       // render size
  float rect[4];             // x0, y0, x1, y1
  std::uint32_t fog, layer, mask_scale, soft;
  float reach, pad;
};
static_assert(sizeof(CompositeConstants) == 48);

struct ResolveConstants {  // b2
  std::uint32_t width, height, scale, pad;
};
static_assert(sizeof(ResolveConstants) == 16);

struct DrawConstants {  // b3
  std::uint32_t first, pad[3];
};
static_assert(sizeof(DrawConstants) == 16);

// The source name the compiler reports messages under.
inline constexpr const char* kProgramSourceName = "orvek";

}  // namespace orvek::d3d
