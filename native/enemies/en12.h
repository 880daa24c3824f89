#pragma once
// Enemy family 12: a slow, heavy creature that walks at the player, sprays
// acid from its mouth, spits burning liquid across the floor, slaps with a
// burning hand, grabs the player and sets it on fire, turns its head after
// the player, reels from hits and dies. A dormant work (type 1) waits until
// its first hit wakes it.
//
// The routines reach the world through the work's ORVEK_ENEMY_SERVICES and
// the ORVEK_EN12_SERVICES table bound into its extension record
// (en12_binding.h); every missing slot, record or read is reported through
// slot 0 of the work's table and the step is skipped, to run again on the
// next tick. Nothing here throws.
#include <array>
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"
#include "enemies/en12_binding.h"
#include "enemies/enemy_work.h"

// The request of ORVEK_EN12_SERVICES slot 8; the mask picks the fields the
// bridge copies into its one effect template.
struct ORVEK_EN12_EFFECT_REQUEST {
  std::int32_t id;
  std::int32_t kind;
  std::int32_t count;
  std::int32_t sub;
  float pos[3];
  float size[3];
  std::int32_t extra;
};
static_assert(sizeof(ORVEK_EN12_EFFECT_REQUEST) == 44);

inline constexpr std::uint32_t kEn12MaskShort = 0xF7;   // id, kind, count, pos, size
inline constexpr std::uint32_t kEn12MaskLong = 0x17F;   // and sub and extra
inline constexpr std::uint32_t kEn12MaskIdKind = 0x3;

// The view of ORVEK_EN12_SERVICES slots 9 and 10 over an effect slot.
struct ORVEK_EN12_EFFECT_VIEW {
  std::int32_t id;
  std::uint32_t flg;
  std::uint32_t flg2;
  std::uint32_t mode;  // its low byte
  std::int32_t timer, timer2;
  std::int32_t ax, ay;
  std::int32_t texture;
  float pos[3];
  float spd[3];
  float dir[3];
  float param;
  std::int32_t link;
};
static_assert(sizeof(ORVEK_EN12_EFFECT_VIEW) == 80);
static_assert(offsetof(ORVEK_EN12_EFFECT_VIEW, pos) == 36 && offsetof(ORVEK_EN12_EFFECT_VIEW, link) == 76);

// Dispatch slot 12.
void gkEne12(ORVEK_ENEMY_WORK* work);

// ---- Start-up, moves, brain, hits ----
void gkEne12_Init(ORVEK_ENEMY_WORK* work);
void gkEne12_Move(ORVEK_ENEMY_WORK* work);
void gkEne12_Damage(ORVEK_ENEMY_WORK* work);
void gkEne12_Die(ORVEK_ENEMY_WORK* work);
void gkEne12_BR00(ORVEK_ENEMY_WORK* work);
void gkEne12_AvoidWall(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* target);
std::int32_t gkEne12_CalcDamage(ORVEK_ENEMY_WORK* work);
void gkEne12_HitMark(ORVEK_ENEMY_WORK* work);
// A random point inside hit-point row `row`'s box; false after its report.
bool gkEne12_HitPoint(orvek::NJS_VECTOR* out, ORVEK_ENEMY_WORK* work, std::int32_t row, std::int32_t flip);
void gkEne12_FootSE(ORVEK_ENEMY_WORK* work);
void gkEne12_FootStep(ORVEK_ENEMY_WORK* work, std::int32_t foot);
void gkEne12_CallSE(ORVEK_ENEMY_WORK* work, std::int32_t sound);
std::int32_t gkEne12_GetJointPos(ORVEK_ENEMY_WORK* work, std::int32_t joint, orvek::NJS_VECTOR* out);
std::int32_t gkEne12_GetPartsPos(ORVEK_ENEMY_WORK* work, const std::uint8_t* nodes, orvek::NJS_VECTOR* out);
void gkEne12_AddNullTrans(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* table, std::int32_t count);
std::int32_t gkEne12_InSight(const ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point, std::int32_t half);
void gkEne12_RotateY(orvek::NJS_VECTOR* out, const orvek::NJS_VECTOR* in, std::int32_t angle);

// ---- Flames, acid, head and grab ----
void gkEne12_Blood(ORVEK_ENEMY_WORK* work, std::int32_t count);
void gkEne12_Acid(ORVEK_ENEMY_WORK* work);
void gkEne12_FlameLiquid(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* target, float life);
void gkEne12_SetFireBintaEffect(ORVEK_ENEMY_WORK* work, std::int32_t mode);
void gkEne12_LookPlayaer(ORVEK_ENEMY_WORK* work);
void gkEne12_NG00(ORVEK_ENEMY_WORK* work);
void gkEne12_PlayerControl(ORVEK_ENEMY_WORK* work);

// The effect code's entry into the burning hand of the work its control
// effect is linked to.
void orvek_en12_set_fire_binta_effect(ORVEK_ENEMY_WORK* work, std::int32_t mode);

// ---- Constant tables (en12_tables.cpp) ----
struct En12WeaponRow {
  std::int8_t burst[3];
  std::int8_t blood[3];
  std::int8_t bits;  // 1 fire, 2 acid
};
struct En12ComboRow {
  std::int32_t threshold, add10, add20, add40, timer, bonus;
};
struct En12HitPointRow {
  std::int32_t no_fire;
  float centre[3];
  float extent[3];
};
struct En12FlameRow {
  std::int32_t joint;
  float offset[3];
  float size;
  std::int32_t life, stage;
};
struct En12BurnRow {
  std::int32_t joint;
  float offset[3];
  float size;
  std::int32_t life, key;
};
struct En12ShapeKey {
  std::int32_t frame;
  float weight;
};

extern const En12WeaponRow en12_weapon_tbl[21];
extern const En12ComboRow en12_combo_tbl[21];
extern const En12HitPointRow en12_hit_point_tbl[22];
extern const std::int32_t en12_brain_front[16];
extern const std::int32_t en12_brain_side[16];
extern const std::int32_t en12_cooldown[4];
extern const En12ShapeKey en12_shape_keys[5];
extern const En12FlameRow en12_flame_tbl[16];
extern const float en12_spray_base[3];
extern const float en12_spray_range[3];
extern const orvek::NJS_VECTOR en12_grab_offset[2];
inline constexpr std::size_t kEn12BurnRows = 48;
extern const En12BurnRow en12_burn_tbl[kEn12BurnRows];
extern const std::uint8_t en12_swap_tbl[22];
extern const std::uint8_t en12_joint_list[8];
extern const std::uint16_t en12_part_tbl[24];
extern const std::uint8_t en12_root_nodes[2];
extern const std::uint8_t en12_foot_a[7];
extern const std::uint8_t en12_foot_b[7];
extern const std::uint8_t en12_shadow_nodes[8];
// The root's travel per frame of the backward stagger (motion 13) and of the
// death (motion 14).
inline constexpr std::int32_t kEn12StaggerPoints = 57;
inline constexpr std::int32_t kEn12DeathPoints = 150;
extern const std::array<orvek::NJS_VECTOR, kEn12StaggerPoints> en12_stagger_trans;
extern const std::array<orvek::NJS_VECTOR, kEn12DeathPoints> en12_death_trans;
// The shape weight of the acid spray at a frame (linear between keys).
float en12_shape_weight(std::int32_t frame);
