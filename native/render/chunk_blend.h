#pragma once
// The console's blending, as the game chose it and as the graphics chip did it.
//
// Game code picks a source and a destination blend mode of the console graphics
// library (njColorBlendingMode); decoded models carry a pair of three-bit chunk
// blend indices instead. The chip blended with its ALPHA register, which
// computes (A - B) * C + D per colour channel from selectable inputs. This file
// keeps the library's blend state, maps mode pairs and chunk index pairs to
// ALPHA register values, and evaluates the ALPHA formula for one pixel.
//
// ALPHA value bits: 0-1 A, 2-3 B, 6-7 D (0 source colour, 1 destination colour,
// 2/3 zero); 4-5 C (0 source alpha, 1 destination alpha, 2/3 FIX / 128);
// 32-39 FIX (128 = 1.0).
#include <cstdint>
#include <string>
#include <vector>

namespace orvek {

// The console library's saved blend state: [0] source mode, [1] destination
// mode, [2] the target last set.
struct NjSaveCurrent {
  std::int32_t mode_bk[3];
};

// Everything the blend emulation keeps between calls. Process-wide, written on
// the main thread only.
struct GsBlendState {
  NjSaveCurrent Ps2_nj_save_current;  // the console library's own record
  std::int32_t current_pair[2];     // copy of mode_bk[0], mode_bk[1] after every change
  std::uint64_t current_alpha;      // ALPHA value that newly emitted triangles take
  std::vector<std::string> unavailable;  // "src/dst" pairs without a value, first occurrence order
};

// Source and destination blend modes of one chunk index pair.
struct BlendModePair {
  std::int32_t source;
  std::int32_t destination;
};

inline constexpr std::uint64_t kGsAlphaNone = 0xffffffffu;

// Blends one 0xAARRGGBB source pixel over a destination pixel with an ALPHA
// value. Stateless; safe on the render threads.
std::uint32_t blend_gs(std::uint64_t alpha, std::uint32_t source, std::uint32_t destination,
                       float source_alpha);

// Sets the source (target 0) or destination (target 1) blend mode and
// recomputes the current ALPHA value. A pair without a value is recorded and
// leaves the previous value in force.
void njColorBlendingMode(std::int32_t target, std::int32_t mode);

// The ALPHA value that triangles emitted now should carry.
std::uint64_t current_gs_alpha();

// The table value of an explicit mode pair; throws when it has none.
std::uint64_t gs_alpha_for_pair(std::int32_t source, std::int32_t destination);

// The blend modes of a chunk's index pair (each index 0 to 7).
BlendModePair chunk_blend_pair(std::uint32_t source_index, std::uint32_t destination_index);

// The ALPHA value of a chunk's index pair; throws for pairs the console could
// not draw.
std::uint64_t chunk_blend_alpha(std::uint32_t source_index, std::uint32_t destination_index);

// The blend state, for the state dump (its "blend_unavailable" array).
const GsBlendState& gs_blend_state();

// Puts the blend state back to its start-up values (8, 6, target 1, ALPHA
// 0x44, no unavailable pairs). For a fresh process image in tests.
void reset_blend_state();

}  // namespace orvek
