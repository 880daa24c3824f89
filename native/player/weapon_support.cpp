/*
 * Gives the weapon code guarded access to its tables, the system flag words, the host services and
 * enemy state. Table lookups and service wrappers check for a missing table or slot first, report
 * it and return a neutral value, so callers can go on without testing for it. The flag words
 * differ: without a system record they read as 0 and ignore writes, with no report. The run state
 * at the end is a single instance shared by all callers.
 */
#include "player/weapon_support.h"

#include "bridge/enemy_services.h"
#include "enemies/enemy_table.h"

namespace orvek {

namespace {

// Lives for the whole program because wpn_tab hands out a reference to it.
constexpr WpnTabRow kZeroEntry{};

std::uint32_t* gm_word(ORVEK_COMBAT_WORK* w) { return w->plp.sys ? w->plp.sys->gm_flg : nullptr; }
std::uint32_t* st_word(ORVEK_COMBAT_WORK* w) { return w->plp.sys ? w->plp.sys->st_flg : nullptr; }

}  // namespace

const WpnTabRow& wpn_tab(ORVEK_COMBAT_WORK* w, std::int32_t weapon) {
  if (!w->tables.wpn_tab || weapon < 0 || weapon >= kWeaponCount) {
    report(w, "WpnTab (weapon:116)");
    return kZeroEntry;
  }
  return w->tables.wpn_tab[weapon];
}

// The row is returned writable, so a change made through it alters the shared table. Callers must
// handle null.
WpnEffRow* wpn_eff_tab(ORVEK_COMBAT_WORK* w, std::int32_t weapon) {
  if (!w->tables.wpn_eff_tab || weapon < 0 || weapon >= kWeaponCount) {
    report(w, "WpnEffTab (weapon)");
    return nullptr;
  }
  return &w->tables.wpn_eff_tab[weapon];
}

std::uint32_t pl_mtn_wpn(ORVEK_COMBAT_WORK* w, std::int32_t index) {
  if (!w->tables.pl_mtn_wpn || index < 0 || index > 4) {
    report(w, "PlMtnWpn (player:236)");
    return 0;
  }
  return w->tables.pl_mtn_wpn[index];
}

std::int32_t knf_atr(ORVEK_COMBAT_WORK* w, std::int32_t ply_id) {
  if (!w->tables.knf_atr_tab) {
    report(w, "KnfAtrTab (weapon)");
    return 0;
  }
  // An id outside the table is an accepted input here and gives 0 without a report, unlike the
  // weapon lookups.
  return ply_id >= 0 && ply_id < kKnfAtrCount ? w->tables.knf_atr_tab[ply_id] : 0;
}

const std::int32_t* wpn_ang(ORVEK_COMBAT_WORK* w, std::int32_t weapon) {
  if (!w->tables.wpn_ang_tab || weapon < 0 || weapon >= kWpnAngCount) {
    report(w, "WpnAngTab (weapon:118)");
    return nullptr;
  }
  return w->tables.wpn_ang_tab[weapon];
}

std::uint32_t gm_flg(ORVEK_COMBAT_WORK* w) {
  const std::uint32_t* p = gm_word(w);
  return p ? *p : 0;
}
void gm_set(ORVEK_COMBAT_WORK* w, std::uint32_t bits) {
  if (std::uint32_t* p = gm_word(w)) *p |= bits;
}
void gm_clear(ORVEK_COMBAT_WORK* w, std::uint32_t bits) {
  if (std::uint32_t* p = gm_word(w)) *p &= ~bits;
}
std::uint32_t st_flg(ORVEK_COMBAT_WORK* w) {
  const std::uint32_t* p = st_word(w);
  return p ? *p : 0;
}
void st_set(ORVEK_COMBAT_WORK* w, std::uint32_t bits) {
  if (std::uint32_t* p = st_word(w)) *p |= bits;
}
void st_clear(ORVEK_COMBAT_WORK* w, std::uint32_t bits) {
  if (std::uint32_t* p = st_word(w)) *p &= ~bits;
}

std::int32_t check_bullet(ORVEK_COMBAT_WORK* w) {
  if (!w->services.check_bullet) {
    report(w, "gkCheckBullet");
    return 0;
  }
  // Keeps only the low 16 bits as a signed count: 0x10000 becomes 0 and 0xffff becomes -1. Callers
  // that test for non-zero, such as gkWpnScope, see the narrowed value.
  return static_cast<std::int16_t>(w->services.check_bullet(w->services.context));
}

std::int32_t count_bullet(ORVEK_COMBAT_WORK* w) {
  if (!w->services.count_bullet) {
    report(w, "gkCountBullet");
    return 0;
  }
  return w->services.count_bullet(w->services.context);
}

std::int32_t search_bullet(ORVEK_COMBAT_WORK* w) {
  if (!w->services.search_bullet) {
    report(w, "gkSearchBullet");
    return 0;
  }
  return w->services.search_bullet(w->services.context);
}

// A missing service reads as a cleared flag, so code waiting for a flag sees it as not yet set.
bool test_flag(ORVEK_COMBAT_WORK* w, std::uint32_t n) {
  if (!w->services.test_flag) {
    report(w, "gkCkFlg(sys->ev_flg)");
    return false;
  }
  return w->services.test_flag(w->services.context, n) != 0;
}

void set_flag(ORVEK_COMBAT_WORK* w, std::uint32_t n) {
  if (!w->services.set_flag) return report(w, "gkStFlg(sys->ev_flg)");
  w->services.set_flag(w->services.context, n);
}

void status_set(ORVEK_COMBAT_WORK* w, std::uint32_t bits) {
  if (!w->services.status_set) return report(w, "sys->pt_flg");
  w->services.status_set(w->services.context, bits);
}

void status_clear(ORVEK_COMBAT_WORK* w, std::uint32_t bits) {
  if (!w->services.status_clear) return report(w, "sys->pt_flg");
  w->services.status_clear(w->services.context, bits);
}

ORVEK_ENEMY_TABLE* enemy_table(ORVEK_COMBAT_WORK* w) {
  if (!w->services.enemy_table) {
    // The null returned here is accepted by enemy_count, which then gives 0, so a loop bounded by
    // it does not run.
    report(w, "sys->ene / sys->ewk_n (Gegnertabelle)");
    return nullptr;
  }
  return w->services.enemy_table(w->services.context);
}

// vector is the offset from start, not the end point. When the slot is empty, distance and hit are
// not written, so read them only after true.
bool sweep_walls(ORVEK_COMBAT_WORK* w, const NJS_VECTOR& start, const NJS_VECTOR& vector, std::uint32_t flags,
                 float* distance, ORVEK_CB_WALL_HIT* hit) {
  if (!w->services.sweep_walls) {
    report(w, "gkCheckL2Wall (pwksub:718)");
    return false;
  }
  const ORVEK_CB_LINE line{start, vector};
  return w->services.sweep_walls(w->services.context, &line, flags, distance, hit) != 0;
}

// Takes two end points, unlike sweep_walls. An empty slot counts as a free path.
bool wall_blocks(ORVEK_COMBAT_WORK* w, const NJS_VECTOR& a, const NJS_VECTOR& b, float radius, std::uint32_t flags,
                 const char* text) {
  if (!w->services.check_wall_capsule) {
    report(w, text);
    return false;
  }
  const ORVEK_CB_CAPSULE capsule{a, b, radius};
  return w->services.check_wall_capsule(w->services.context, &capsule, flags) != 0;
}

bool line_water(ORVEK_COMBAT_WORK* w, const NJS_VECTOR& start, const NJS_VECTOR& vector, NJS_VECTOR& out) {
  if (!w->services.line_water) {
    report(w, "gkCheckL2Water");
    return false;
  }
  // out is left untouched when the slot is empty, so the caller must check the result before using
  // the point.
  const ORVEK_CB_LINE line{start, vector};
  return w->services.line_water(w->services.context, &line, &out) != 0;
}

bool point_water(ORVEK_COMBAT_WORK* w, const NJS_VECTOR& point) {
  if (!w->services.point_water) {
    report(w, "gkCheckWater");
    return false;
  }
  return w->services.point_water(w->services.context, &point) != 0;
}

std::int32_t set_effect(ORVEK_COMBAT_WORK* w, const ORVEK_CB_EFFECT& request) {
  if (!w->services.set_effect) {
    report(w, "gkSetEffectTb");
    // -1 marks that no effect was queued; 0 stays available as a service result.
    return -1;
  }
  return w->services.set_effect(w->services.context, &request);
}

void gun_spark(ORVEK_COMBAT_WORK* w, const NJS_VECTOR& point, const NJS_VECTOR& direction, std::int32_t kind) {
  if (!w->services.gun_spark) return report(w, "gkSetEffGunSpark");
  w->services.gun_spark(w->services.context, &point, &direction, 0xfff8f8a0u, 0x4ce04010u, kind);
}

void weapon_sound(ORVEK_COMBAT_WORK* w, const NJS_VECTOR& position, std::int32_t sound, std::int32_t variant) {
  if (!w->services.weapon_sound) return report(w, "CallPlayerWeaponSeEx");
  w->services.weapon_sound(w->services.context, &position, sound, variant);
}

void vibration(ORVEK_COMBAT_WORK* w, std::int32_t pattern) {
  if (!w->services.vibration) return report(w, "StartVibrationEx");
  w->services.vibration(w->services.context, 0, pattern);
}

void set_motion(ORVEK_COMBAT_WORK* w, std::uint32_t motion, std::int32_t frame, std::uint32_t mode,
                std::uint32_t interpolation, std::int32_t rate) {
  if (!w->services.set_motion) return report(w, "SetMtn*Hokan Knoteninterpolation (Motion:232/472/747)");
  w->services.set_motion(w->services.context, motion, frame, mode, interpolation, rate);
}

void effect_108(ORVEK_COMBAT_WORK* w, std::int32_t variant, float size) {
  if (!w->services.effect_108) return report(w, "gkSetEffect(108)/gkSetWaterSplash");
  w->services.effect_108(w->services.context, variant, size);
}

NJS_VECTOR joint_position(const ORVEK_COMBAT_WORK* w, std::int32_t j) {
  // Elements 12 to 14 are the translation of the matrix. An index outside the node array gives the
  // origin, which a caller cannot tell from a joint that really lies there.
  const float* m = joint_matrix(w, j);
  return m ? NJS_VECTOR{m[12], m[13], m[14]} : NJS_VECTOR{0, 0, 0};
}

const float* joint_matrix(const ORVEK_COMBAT_WORK* w, std::int32_t j) {
  // The bound is the array size, not obj_num, so an index past the model's own nodes still returns
  // a matrix.
  return j >= 0 && j < kCombatNodes ? w->plp.matrix[j] : nullptr;
}

bool enemy_hittable(const ORVEK_ENEMY_WORK* e) {
  // The mask asks for bits 0x1 and 0x20 set and 0x2 clear: flg 0x21 passes, 0x23 and 0x01 fail.
  if (!e || (e->flg & 0x23u) != 0x21u || (e->stflg & 0x1000000u)) return false;
  // With 0x80 set the enemy depends on its owner: a null owner makes it unhittable, and so does an
  // owner with the hidden bit. The owner's own flg is not looked at.
  if (e->flg & 0x80u) return e->lkwkp && !(e->lkwkp->stflg & 0x1000000u);
  return true;
}

bool enemy_targetable(const ORVEK_ENEMY_WORK* e) {
  return enemy_hittable(e) && !(e->flg2 & 0x10u) && !(e->stflg & 0x40000000u);
}

// Reads e without a null check, so call it only for an enemy already known to exist, for example
// after enemy_hittable.
NJS_VECTOR capsule_middle(const ORVEK_ENEMY_WORK* e) {
  return {(e->cap_p0[0] + e->cap_p1[0]) * 0.5f, (e->cap_p0[1] + e->cap_p1[1]) * 0.5f,
          (e->cap_p0[2] + e->cap_p1[2]) * 0.5f};
}

bool enemy_joint(ORVEK_ENEMY_WORK* e, std::int32_t joint, float* m) {
  // The chain stops at the first missing link, so m holds a usable matrix only when this returns
  // true.
  return e && e->svc && e->svc->control_matrix && e->svc->control_matrix(e, joint, m) != 0;
}

std::uint32_t enemy_count(const ORVEK_ENEMY_TABLE* table) {
  if (!table) return 0;
  // Limits loops over the table to 128 entries even if ene_n is larger; 200 gives 128.
  return table->ene_n < 128 ? table->ene_n : 128;
}

WeaponRunState& weapon_run_state() {
  // Created on the first call and shared from then on; no lock guards later changes to its fields.
  static WeaponRunState state;
  return state;
}

void reset_weapon_run_state() {
  // Assigns into the existing object, so references obtained earlier stay valid and see the reset
  // values. The case counters return to 0 and 1, not both to 0, which keeps the two hands one
  // count apart.
  weapon_run_state() = WeaponRunState{};
  reset_weapon_effect_table();
}

}  // namespace orvek
