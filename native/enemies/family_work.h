#pragma once
// The enemy families' names for the words of the shared enemy work and of the
// player state record. The families of the second group name the work's
// family words by what they hold; these accessors give those names to the
// landed fields, so every family reads one field under one name. A float kept
// in a 32-bit family word is read and written through a copy.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

namespace family_work {

inline float word_float(const std::uint32_t& word) {
  float f;
  std::memcpy(&f, &word, sizeof f);
  return f;
}
inline void set_word_float(std::uint32_t& word, float f) { std::memcpy(&word, &f, sizeof f); }

// Position of the previous tick.
inline float& old_px(ORVEK_ENEMY_WORK& w) { return w.opx; }
inline float& old_py(ORVEK_ENEMY_WORK& w) { return w.opy; }
inline float& old_pz(ORVEK_ENEMY_WORK& w) { return w.opz; }

// The offset from the link work's joint: bytes 104 to 115.
inline float lk_ofs(const ORVEK_ENEMY_WORK& w, int axis) { return word_float(w.family_92[3 + axis]); }
inline void set_lk_ofs(ORVEK_ENEMY_WORK& w, int axis, float v) { set_word_float(w.family_92[3 + axis], v); }

// A target point or a velocity, as each family uses it.
inline float tgt(const ORVEK_ENEMY_WORK& w, int axis) { return word_float(w.family_144[axis]); }
inline void set_tgt(ORVEK_ENEMY_WORK& w, int axis, float v) { set_word_float(w.family_144[axis], v); }

// Pitch and heading goals.
inline std::int32_t& dir_ax(ORVEK_ENEMY_WORK& w) { return reinterpret_cast<std::int32_t&>(w.family_180[0]); }
inline std::int32_t& dir_ay(ORVEK_ENEMY_WORK& w) { return reinterpret_cast<std::int32_t&>(w.family_180[1]); }

// Wall radius and height, body radius and height.
inline float& ar(ORVEK_ENEMY_WORK& w) { return w.wall_r; }
inline float& ar_h(ORVEK_ENEMY_WORK& w) { return w.wall_h; }
inline float& car_h(ORVEK_ENEMY_WORK& w) { return w.family_212; }

// Hit capsules, the joint bytes and their count.
inline const void*& capsule_tbl(ORVEK_ENEMY_WORK& w) { return w.cap_list; }
inline std::uint8_t* joint_list(ORVEK_ENEMY_WORK& w) { return w.lgt; }
inline std::int32_t& joint_count(ORVEK_ENEMY_WORK& w) { return w.family_232; }

// The attack capsule.
inline float* wpn_pos0(ORVEK_ENEMY_WORK& w) { return w.cap_p0; }
inline float* wpn_pos1(ORVEK_ENEMY_WORK& w) { return w.cap_p1; }
inline float& wpn_r(ORVEK_ENEMY_WORK& w) { return w.cap_r; }

// Motion words.
inline std::uint32_t& mtn_flg(ORVEK_ENEMY_WORK& w) { return reinterpret_cast<std::uint32_t&>(w.mtn_md); }
inline std::int32_t& motion_word(ORVEK_ENEMY_WORK& w) { return w.family_280; }
inline const void*& mirror_tbl(ORVEK_ENEMY_WORK& w) { return w.mtn_tp; }
inline std::uint8_t& calc_flg(ORVEK_ENEMY_WORK& w) { return w.mtn_grp; }

// Hit words.
inline std::int32_t& hit_part(ORVEK_ENEMY_WORK& w) { return w.cap_hit; }
inline std::uint32_t& comb_flg(ORVEK_ENEMY_WORK& w) { return w.dmflg; }
inline std::int32_t& comb_wep(ORVEK_ENEMY_WORK& w) { return w.dm_wpn; }
inline std::int32_t& comb_cnt(ORVEK_ENEMY_WORK& w) { return w.dm_acc; }
inline std::int32_t& dmg(ORVEK_ENEMY_WORK& w) { return w.dm_sum; }

// The turn word, the turn step of the tick and the held player's turn.
inline std::int16_t& turn_word(ORVEK_ENEMY_WORK& w) { return reinterpret_cast<std::int16_t&>(w.family_652[0]); }
inline std::int16_t& turn_add(ORVEK_ENEMY_WORK& w) { return reinterpret_cast<std::int16_t&>(w.family_652[1]); }
inline std::int16_t& link_turn(ORVEK_ENEMY_WORK& w) { return reinterpret_cast<std::int16_t&>(w.family_652[2]); }

// A body piece's tumble step (angle units per tick) and its side flag
// (non-zero: the piece lies on the other side of the body).
inline std::int32_t& piece_turn(ORVEK_ENEMY_WORK& w) { return reinterpret_cast<std::int32_t&>(w.family_660[0]); }
inline std::int32_t& piece_side(ORVEK_ENEMY_WORK& w) { return reinterpret_cast<std::int32_t&>(w.family_660[1]); }

inline void*& exp3(ORVEK_ENEMY_WORK& w) { return w.family_800; }
inline std::uint8_t& spawn_prm(ORVEK_ENEMY_WORK& w) { return w.stype; }

static_assert(offsetof(ORVEK_ENEMY_WORK, family_92) + 12 == 104);
static_assert(offsetof(ORVEK_ENEMY_WORK, family_144) == 144);
static_assert(offsetof(ORVEK_ENEMY_WORK, family_180) == 180);
static_assert(offsetof(ORVEK_ENEMY_WORK, wall_r) == 192 && offsetof(ORVEK_ENEMY_WORK, wall_h) == 200);
static_assert(offsetof(ORVEK_ENEMY_WORK, family_212) == 212);
static_assert(offsetof(ORVEK_ENEMY_WORK, family_280) + 4 == offsetof(ORVEK_ENEMY_WORK, frm_no));
static_assert(offsetof(ORVEK_ENEMY_WORK, family_652) == 652);
static_assert(offsetof(ORVEK_ENEMY_WORK, family_660) == 660);
static_assert(offsetof(ORVEK_ENEMY_WORK, family_800) == 800);

// ---- The player state record ----
using PlayerStateRecord = ORVEK_ENEMY_PLAYER;

inline std::uint32_t& flg2(PlayerStateRecord& p) { return p.word_36; }
// The flag word that follows stflg.
inline std::uint32_t& fourth_flags(PlayerStateRecord& p) { return p.hold_word; }
inline std::int32_t& way(PlayerStateRecord& p) { return p.wk2; }
inline std::int32_t& motion_flags(PlayerStateRecord& p) { return p.mtn_md; }
inline std::uint8_t& enemy_motion(PlayerStateRecord& p) { return p.link_flag; }
inline std::int32_t& enemy_motion_id(PlayerStateRecord& p) { return p.link_no; }
inline ORVEK_ENEMY_WORK*& enemy_motion_work(PlayerStateRecord& p) { return p.link_work; }
inline std::uint32_t& player_weapon(PlayerStateRecord& p) { return p.word_104; }
inline std::uint32_t& action_flags(PlayerStateRecord& p) { return p.ply_flags; }
inline std::uint8_t& attacks_off(PlayerStateRecord& p) { return p.not_grabbable; }

static_assert(offsetof(PlayerStateRecord, word_36) == 36 && offsetof(PlayerStateRecord, hold_word) == 44);
static_assert(offsetof(PlayerStateRecord, ply_id) == 116 && offsetof(PlayerStateRecord, ply_flags) == 120);

}  // namespace family_work
