#pragma once
// Spawn records and work fields for the enemy framework tests.
#include <cstdint>

#include "enemies/enemy_state.h"
#include "enemies/enemy_work.h"

namespace enemy_test {

inline ORVEK_ENEMY_SPAWN spawn(std::uint16_t id, float y = 0.0f, std::uint8_t floor = 0) {
  ORVEK_ENEMY_SPAWN s{};
  s.flg = 1;
  s.id = id;
  s.type = 3;
  s.floor = floor;
  s.stype = 7;
  s.px = 1.5f;
  s.py = y;
  s.pz = -2.5f;
  s.ay = -1000;
  return s;
}

// The fields of a work that its 68-byte state record carries, in the
// record's order; a test names the ones it sets and the rest are zero.
struct WorkState {
  float px = 0, py = 0, pz = 0;
  std::int32_t ax = 0, ay = 0, az = 0;
  std::int8_t flr_no = 0;
  std::uint16_t type = 0;
  std::int32_t hp = 0;
  std::int32_t mtn_no = 0;
  std::uint8_t mtn_grp = 0;
  std::int32_t frm_no = 0, mtn_add = 0;
  std::uint32_t flg = 0, flg2 = 0, stflg = 0, mdflg = 0;
  std::uint8_t mode0 = 0, mode1 = 0, mode2 = 0, mode3 = 0;
};

// Writes every field of `state` into the work, field by field.
inline void set_state_fields(ORVEK_ENEMY_WORK& w, const WorkState& state) {
  w.px = state.px;
  w.py = state.py;
  w.pz = state.pz;
  w.ax = state.ax;
  w.ay = state.ay;
  w.az = state.az;
  w.flr_no = state.flr_no;
  w.type = state.type;
  w.hp = state.hp;
  w.mtn_no = state.mtn_no;
  w.mtn_grp = state.mtn_grp;
  w.frm_no = state.frm_no;
  w.mtn_add = state.mtn_add;
  w.flg = state.flg;
  w.flg2 = state.flg2;
  w.stflg = state.stflg;
  w.mdflg = state.mdflg;
  w.mode0 = state.mode0;
  w.mode1 = state.mode1;
  w.mode2 = state.mode2;
  w.mode3 = state.mode3;
}

}  // namespace enemy_test
