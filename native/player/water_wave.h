#pragma once
// Water surfaces (room objects of type 5): a model whose vertices rise and
// fall with the ripples of a wave grid and whose texture scrolls through a
// 4 x 4 sheet of frames. The grid covers the first water object's footprint;
// the ripple effect writes heights into it, the water object reads heights
// and slopes for its vertices, and every height decays. One grid serves the
// room; a second water object of the same room clears it and disables itself.
#include <cstdint>
#include <vector>

#include "assets/vector.h"

namespace orvek {

// The room's wave grid, shared with the ripple effect. Cell (ix, iz) is
// height number ix * depth + iz; a height outside the list reads as 0.
struct WaveGrid {
  float origin_x = 0, origin_z = 0;
  std::int32_t width = 0, depth = 0;  // cells in x and in z
  std::int32_t zero = 0;
  std::int32_t width_copy = 0, depth_copy = 0;
  std::int32_t cell_count = 0;
  std::vector<float> heights;  // wt_wvp
  bool built = false;

  float height(std::int64_t cell) const {
    return cell >= 0 && static_cast<std::size_t>(cell) < heights.size() ? heights[static_cast<std::size_t>(cell)]
                                                                       : 0.0f;
  }
};

// The shared water-wave grid of the running room, zeroed on first use: the
// water wave object fills it and effect 108 reads it.
WaveGrid& eff108_table();

// The most cells a grid may have: a model vertex far from the object would
// otherwise ask for a grid of any size.
inline constexpr std::int64_t kMaxWaveCells = std::int64_t{1} << 20;

// The work of one water object.
struct WaterWaveWork {
  std::int32_t mode = 0;  // 0 not built yet, 1 built
  std::int32_t x_raises = 0, z_raises = 0;
  std::int32_t vertex_count = 0;
  std::int32_t uv_step = 0;  // 0..15
  float max_x = -10000.0f, max_z = -10000.0f;
  std::int32_t vertex_source = 0;
  std::vector<NJS_VECTOR> base_positions, positions, base_normals, normals;
  std::vector<std::int64_t> cells;  // wave-grid cell of each vertex
  std::uint8_t disabled = 0;
  std::uint8_t uv_scroll = 0;
  const std::uint8_t* uv_chunk = nullptr;
  std::int32_t u_offset = 0, v_offset = 0;  // signed 16-bit, kept sign-extended
  std::uint8_t overrun_reported = 0;
  std::uint8_t decay_reported = 0;
};

// What a water object's model gives the build: its vertices (object-local)
// and normals, the first word of its vertex block, and its UV offset chunk
// with the cause when it is not usable (1: a user number in a 6-byte step,
// 2: the search lands on another header, 3: no chunk 66).
struct WaterModel {
  std::vector<NJS_VECTOR> positions, normals;
  std::int32_t vertex_source = 0;
  const std::uint8_t* uv_chunk = nullptr;
  std::int32_t uv_failure = 3;
};

// What one run of the water object reads and reports through.
struct WaterWaveContext {
  std::uint32_t* st_flg = nullptr;  // event bank 5 word 0; null without an event machine
  const WaterModel* model = nullptr;  // null: the object has no usable chunk model
  float object_x = 0, object_z = 0;
  std::uint32_t frame_counter = 0;  // the world's frame counter, counted before the call
  void* context = nullptr;
  void (*report)(void* context, const char* text) = nullptr;
};

// One run of the water object: builds the work (and the room's grid) on its
// first usable run, afterwards scrolls the texture, lays the grid's heights
// and slopes onto the vertices and lets the grid decay.
void gkObj005(WaterWaveWork& work, WaveGrid& grid, const WaterWaveContext& context);

}  // namespace orvek
