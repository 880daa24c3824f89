// Probe operations of the floor levels, the fog table generator and the cut
// clip tables. Integers go in and out as 32-bit words (two's complement).
#include "world/cut_clip_tables.h"
#include "world/floor_levels.h"
#include "world/fog_table.h"
#include "world_probe.h"

namespace {

using namespace orvek;
using world_probe::Words;

// 32 floor heights, y -> level
void floor_level(Words& w) {
  std::array<float, 32> table{};
  for (float& h : table) h = w.f();
  w.put(floor_level_of(table, w.f()));
}

// n, f -> 128 entries, density (a refusal answers "!" and its text)
void fog(Words& w) {
  const float n = w.f(), f = w.f();
  FogTable record;
  njGenerateFogTable3(record, n, f);
  for (float v : record.table) w.put(v);
  w.put(record.density);
}

void put_range(Words& w, const ClipRange& r) {
  w.put(r.near_clip);
  w.put(r.far_clip);
}

void put_rect(Words& w, const CutScreenRect& r) {
  for (float v : r) w.put(v);
}

// stage, room, cut, forced -> near, far
void cut_depth_row(Words& w) {
  const std::int32_t stage = w.i(), room = w.i(), cut = w.i();
  put_range(w, cut_depth_range_for_row(stage, room, cut, w.word() != 0));
}

// stage, room, cut -> four values
void cut_rect2(Words& w) {
  const std::int32_t stage = w.i(), room = w.i(), cut = w.i();
  put_rect(w, cut_screen_rect2(stage, room, cut));
}

// saved near, saved far, bank 12, bank 11 -> near, far
void cut_depth(Words& w) {
  const float near_clip = w.f(), far_clip = w.f();
  const std::uint32_t bank12 = w.word();
  put_range(w, cut_depth_range({near_clip, far_clip}, bank12, w.word()));
}

// stage, room, third key, key, bank 12 -> near, far
void event_depth(Words& w) {
  const std::int32_t stage = w.i(), room = w.i(), third = w.i(), key = w.i();
  put_range(w, event_camera_depth_range(stage, room, third, key, w.word()));
}

// stage, room, third key, key -> four values
void cut_rect(Words& w) {
  const std::int32_t stage = w.i(), room = w.i(), third = w.i();
  put_rect(w, cut_screen_rect(stage, room, third, w.i()));
}

const world_probe::Register r1{"floor_level", &floor_level};
const world_probe::Register r2{"fog", &fog};
const world_probe::Register r3{"cut_depth_row", &cut_depth_row};
const world_probe::Register r4{"cut_rect2", &cut_rect2};
const world_probe::Register r5{"cut_depth", &cut_depth};
const world_probe::Register r6{"event_depth", &event_depth};
const world_probe::Register r7{"cut_rect", &cut_rect};

}  // namespace
