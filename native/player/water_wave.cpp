/*
 * Animates a water surface from a shared grid of heights. A work starts in mode 0, where a run
 * tries to build it: the grid is sized from the model's vertices and each vertex is tied to one
 * cell. Later runs scroll the texture offsets, copy heights and slopes into the work's vertices
 * and lower the grid. A bit in the caller's flag word marks the grid as taken, so an object that
 * finds it set on its own build stays idle.
 */
#include "player/water_wave.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "assets/saturate.h"

namespace orvek {

namespace {

constexpr std::uint32_t kWaterBuilt = 0x40;  // st_flg: this room's water object was built
constexpr float kDecay = 0.2f;
constexpr std::int32_t kDecayGroup = 16;

// UV scroll through a 4 x 4 sheet: three steps right, then back and down.
constexpr std::int16_t kUvSteps[16][2] = {
    {256, 0}, {256, 0}, {256, 0}, {-768, 256}, {256, 0}, {256, 0}, {256, 0}, {-768, 256},
    {256, 0}, {256, 0}, {256, 0}, {-768, 256}, {256, 0}, {256, 0}, {256, 0}, {-768, -768},
};

std::int32_t wave_wrap16(std::int32_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF)); }

void say(const WaterWaveContext& c, const char* text) {
  if (c.report) c.report(c.context, text);
}

// A refused build returns with mode still 0, so the next run tries again. Work and grid are filled
// only after the last check.
void build(WaterWaveWork& w, WaveGrid& grid, const WaterWaveContext& c) {
  if (!c.st_flg) {
    say(c, "gkObj005: sys->st_flg ohne EventVm");
    return;
  }
  if (*c.st_flg & kWaterBuilt) {
    if (grid.built)
      std::fill(grid.heights.begin(), grid.heights.end(), 0.0f);
    else
      say(c, "gkObj005: npSetMemoryL auf wt_wvp des Vorraums (objitm:1232)");
    // Mode 1 keeps a second object from coming back here; disabled makes its later runs return at
    // once.
    w.disabled = 1;
    w.mode = 1;
    say(c, "gkObj005: zweites Wasserobjekt ohne exp1/exp2 (objitm:1230)");
    return;
  }
  if (!c.model) {
    say(c, "gkObj005: Wasserobjekt ohne Chunkmodell");
    return;
  }
  const WaterModel& m = *c.model;
  if (m.positions.empty()) {
    say(c, "gkObj005: objP[0].model->vlist fehlt");
    return;
  }
  float max_x = -10000.0f, max_z = -10000.0f;
  std::int32_t x_raises = 0, z_raises = 0;
  for (const NJS_VECTOR& p : m.positions) {
    if (c.object_x + p.x > max_x) {
      max_x = c.object_x + p.x;
      ++x_raises;
    }
    if (c.object_z + p.z > max_z) {
      max_z = c.object_z + p.z;
      ++z_raises;
    }
  }
  // Two spare cells: a largest local x of 10 gives a width of 12, indices 0 to 11, so the
  // outermost vertex still has a neighbour on its far side. The 64-bit type holds the sum and the
  // later product even when both casts saturate.
  const std::int64_t width = std::int64_t{saturate_cast<std::int32_t>(max_x - c.object_x)} + 2;
  const std::int64_t depth = std::int64_t{saturate_cast<std::int32_t>(max_z - c.object_z)} + 2;
  if (width <= 0 || depth <= 0 || width * depth > kMaxWaveCells) {
    // A vertex far off the object would ask for a grid of any size; the
    // object stays unbuilt.
    say(c, ("gkObj005: wave grid of " + std::to_string(width) + " x " + std::to_string(depth) +
            " cells over the bound of 1048576")
               .c_str());
    return;
  }
  w.vertex_count = static_cast<std::int32_t>(m.positions.size());
  w.max_x = max_x;
  w.max_z = max_z;
  w.x_raises = x_raises;
  w.z_raises = z_raises;
  w.vertex_source = m.vertex_source;
  grid.origin_x = c.object_x;
  grid.origin_z = c.object_z;
  grid.width = grid.width_copy = static_cast<std::int32_t>(width);
  grid.depth = grid.depth_copy = static_cast<std::int32_t>(depth);
  grid.zero = 0;
  grid.cell_count = static_cast<std::int32_t>(width * depth);
  grid.heights.assign(static_cast<std::size_t>(grid.cell_count), 0.0f);
  grid.built = true;
  w.base_positions = w.positions = m.positions;
  w.base_normals = w.normals = m.normals;
  // The model's normals may differ in number from its positions; set_normal writes by vertex
  // index, so both lists are brought to the vertex count.
  w.normals.resize(m.positions.size());
  w.base_normals.resize(m.positions.size());
  w.cells.resize(m.positions.size());
  for (std::size_t k = 0; k < m.positions.size(); ++k)
    w.cells[k] = std::int64_t{saturate_cast<std::int32_t>(m.positions[k].x)} * depth +
                 saturate_cast<std::int32_t>(m.positions[k].z);
  if (m.uv_chunk) {
    w.uv_scroll = 1;
    w.uv_chunk = m.uv_chunk;
  } else if (m.uv_failure == 1) {
    say(c, "gkObj005: npSetOffsetUV2 mit usr_num != 0 (njplus:1699, 6-Byte-Schritt)");
  } else if (m.uv_failure == 2) {
    say(c, "gkObj005: npSetOffsetUV2 landet auf einem Fremdkopf (njplus:1662)");
  } else {
    say(c, "gkObj005: npSetOffsetUV2 findet keinen Chunk 66 (njplus:1666)");
  }
  *c.st_flg |= kWaterBuilt;
  w.mode = 1;
}

void set_height(WaterWaveWork& w, const WaveGrid& grid, std::size_t k) {
  w.positions[k].y = grid.height(w.cells[k]) + w.base_positions[k].y;
}

// Takes the height difference between the two neighbours on each axis. Dividing by the sum of the
// absolute components makes those add up to 1, which is not unit length: b - d = 1 and c - a = 1
// give f = 0.25 and (-0.25, -0.5, -0.25). The constant 2 keeps the divisor above zero on flat
// water.
void set_normal(WaterWaveWork& w, const WaveGrid& grid, std::size_t k) {
  const std::int64_t cell = w.cells[k];
  const float a = grid.height(cell - 1), c = grid.height(cell + 1);
  const float d = grid.height(cell - grid.depth), b = grid.height(cell + grid.depth);
  const float f = 1.0f / (std::fabs(b - d) + 2.0f + std::fabs(c - a));
  w.normals[k] = {-(b - d) * f, -2.0f * f, -(c - a) * f};
}

}  // namespace

WaveGrid& eff108_table() {
  static WaveGrid grid;
  return grid;
}

void gkObj005(WaterWaveWork& w, WaveGrid& grid, const WaterWaveContext& c) {
  if (w.mode == 0) {
    build(w, grid, c);
    return;
  }
  // Returning before the decay keeps a second object from lowering the shared heights twice in one
  // pass.
  if (w.disabled) return;

  if (w.uv_scroll) {
    w.u_offset = wave_wrap16(w.u_offset + kUvSteps[w.uv_step][0]);
    w.v_offset = wave_wrap16(w.v_offset + kUvSteps[w.uv_step][1]);
  }
  w.uv_step = (w.uv_step + 1) % 16;

  // Vertices in pairs, alternating by frame: one gets its slope, the next
  // its height.
  const std::size_t n = w.positions.size();
  auto overrun = [&] {
    if (w.overrun_reported) return;
    w.overrun_reported = 1;
    say(c, "gkObj005: Eckpunktpaar hinter usIndexMax (Original liest hinter dem vlist)");
  };
  // With 8 vertices an even frame sets normals 0, 2, 4, 6 and heights 1, 3, 5, 7; an odd frame
  // sets height 0, then the pairs (1, 2), (3, 4), (5, 6).
  std::int64_t pairs = w.vertex_count / 2;
  std::size_t j = 0;
  if (c.frame_counter & 1u) {
    if (n > 0) set_height(w, grid, 0);
    j = 1;
    --pairs;
  }
  pairs = std::max<std::int64_t>(pairs, 1);
  for (std::int64_t p = 0; p < pairs; ++p, j += 2) {
    if (j < n)
      set_normal(w, grid, j);
    else
      overrun();
    if (j + 1 < n)
      set_height(w, grid, j + 1);
    else
      overrun();
  }

  // Decay in groups of 16; the cells of an incomplete last group beyond the
  // first 16 are left as they are.
  const std::int64_t groups = std::max<std::int64_t>(1, grid.cell_count / kDecayGroup);
  // 40 cells make two groups: 0 to 31 decay, 32 to 39 keep their height. 10 cells still make one
  // group, whose indices 10 to 15 fail the bounds test.
  for (std::int64_t g = 0; g < groups; ++g)
    for (std::int64_t i = g * kDecayGroup; i < (g + 1) * kDecayGroup; ++i) {
      if (i < grid.cell_count && static_cast<std::size_t>(i) < grid.heights.size()) {
        float& h = grid.heights[static_cast<std::size_t>(i)];
        h = std::max(0.0f, h - kDecay);
      } else if (!w.decay_reported) {
        w.decay_reported = 1;
        say(c, "gkObj005: Abklinggruppe hinter wt_nbpt (Original schreibt hinter wt_wvp)");
      }
    }
}

}  // namespace orvek
