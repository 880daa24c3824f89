#pragma once
// Filtered texture sampling: the per-texture filter cache (alpha properties
// and two mip chains, rebuilt only when the pixels' key changes) and the
// trilinear, anisotropic footprint filter the rasteriser samples filtered
// setups with.
#include <cstdint>

#include "assets/scene_texture.h"

namespace orvek {

struct TriangleSetup;

// Measures the alpha properties and builds the alpha-weighted chain; a cache
// that was built before is replaced by a fresh one for this texture.
void build_filter_cache(const SceneTexture& texture);
// Builds the plainly averaged chain into the texture's cache.
void build_plain_chain(const SceneTexture& texture);
// Lays out the alpha-weighted chain (or with `punch` the plain one) for the
// eight-lane filter, repeating or clamped in u and in v, unless that is done
// already.
void build_filter_table(const SceneTexture& texture, bool punch, bool clamp_u, bool clamp_v);
// What the setup stage does for every filtered setup with a texture: the
// cache is (re)built when its key differs from the pixels', a cut-out
// (punch) setup that is not linear-only also gets the plain chain, and the
// chain the setup samples is laid out for its u and v modes.
void prepare_filter_cache(const SceneTexture& texture, bool punch, bool linear_only, bool clamp_u, bool clamp_v);

// The sampling footprint of one setup in one band, reused over up to four
// pixels of a row.
struct FilterFootprint {
  std::int32_t row = -1, column = 0;  // where it was computed; row -1: not yet
  std::int32_t samples = 1;
  float du = 0, dv = 0;                // the step along the major axis
  std::int32_t level = 0, second_level = 0;
  float fraction = 0;                  // of the second level
  bool trilinear = false;
};

// Samples a filtered setup's texture at (u, v) for the pixel (column, row)
// of reciprocal depth inv_z. False: the pixel is not drawn. Otherwise
// `texel` is the filtered colour (alpha 0xff) and `coverage` the pixel's t.
bool sample_filtered(const TriangleSetup& setup, const SceneTexture& texture, float u, float v, float inv_z,
                     std::int32_t row, std::int32_t column, FilterFootprint& footprint, std::uint32_t& texel,
                     float& coverage);

// The two halves of sample_filtered for four pixels of a row at once: the
// footprint the pixel (column, row) samples with (the one it was given, or
// one computed at this pixel), and the filtered texels of the pixels of
// `lanes` (bit k: lane k) that share one footprint, each with its u, v. The
// result has the bits of the lanes that are drawn, with their texel and
// coverage.
void update_filter_footprint(const TriangleSetup& setup, const SceneTexture& texture, float u, float v, float inv_z,
                             std::int32_t row, std::int32_t column, FilterFootprint& footprint);
// The footprints of `count` pixels at once, computed at each pixel's u, v
// and inv_z (for setups that are not linear-only); their row and column are
// the caller's to set.
void filter_footprints(const TriangleSetup& setup, const SceneTexture& texture, std::int32_t count, const float* u,
                       const float* v, const float* inv_z, FilterFootprint* footprint);
// Four entries each of u, v, texel and coverage.
std::int32_t sample_filtered_lanes(const TriangleSetup& setup, const SceneTexture& texture,
                                   const FilterFootprint& footprint, std::int32_t lanes, const float* u,
                                   const float* v, std::uint32_t* texel, float* coverage);

// Eight lanes at once where the processor has AVX2 (filter_pairs_supported):
// lanes 0 to 3 sample with footprint a, 4 to 7 with b, which must have a's
// levels and sample count (filter_footprints_pair); the same bits as two
// calls of sample_filtered_lanes. Eight entries each of u, v, texel and
// coverage.
bool filter_pairs_supported();
bool filter_footprints_pair(const FilterFootprint& a, const FilterFootprint& b);
std::int32_t sample_filtered_pairs(const TriangleSetup& setup, const SceneTexture& texture, const FilterFootprint& a,
                                   const FilterFootprint& b, std::int32_t lanes, const float* u,
                                   const float* v, std::uint32_t* texel, float* coverage);

// Eight pixels of a row at once, each with a footprint of its own, where
// the processor has AVX2 (filter_pairs_supported) and the chain the setup
// samples is laid out (filter_octets_ready). The footprints are computed
// once for each pixel they are computed at (filter_octet_footprints) into
// FilterFootprintColumns: entry k is the footprint of pixel k of a list,
// each field in an array of its own.
struct FilterFootprintColumns {
  static constexpr std::int32_t size = 72;
  alignas(32) std::int32_t samples[size], level[size], second_level[size], trilinear[size];  // trilinear: 0 or -1
  alignas(32) float du[size], dv[size], fraction[size];
};
bool filter_octets_ready(const TriangleSetup& setup, const SceneTexture& texture);
// The footprints of `count` pixels whose u, v and 1/z are u[k], v[k] and
// inv_z[k], into entries at to at + count - 1 of `out` (for setups that are
// not linear-only). They are computed eight at a time: the arrays are read,
// and `out` written, up to the next multiple of eight past count (the
// entries past count get footprints of whatever numbers lie there), which
// must lie within `out`.
void filter_octet_footprints(const TriangleSetup& setup, const SceneTexture& texture, std::int32_t count,
                             const float* u, const float* v, const float* inv_z, FilterFootprintColumns& out,
                             std::int32_t at);
// Lane k samples with the footprint of entry entry[k] of `footprints` (not
// read for linear-only setups) and gets the bits sample_filtered_lanes gives
// it with that footprint. The entries of the drawn lanes are the first drawn
// lane's entry e or up to seven more, and e + 8 is at most the size. Eight
// entries each of `entry`, u, v, texel and coverage; the lanes outside
// `lanes` may hold any numbers and entries, and nothing of theirs is used.
std::int32_t sample_filtered_octet(const TriangleSetup& setup, const SceneTexture& texture,
                                   const FilterFootprintColumns& footprints, const std::int32_t* entry,
                                   std::int32_t lanes, const float* u, const float* v, std::uint32_t* texel,
                                   float* coverage);

}  // namespace orvek
