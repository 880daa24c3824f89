#pragma once
// The records every enemy-01 routine shares: the family's extension record
// EN01_EXP0 (a main work's or upper body's exp0), its flag bits, and the
// read-only tables that select routines and parameters by type, by spawn
// sub-kind and by motion. Plain data; the routines that read it live with
// the family's main routine, body and state files.
#include <cstddef>
#include <cstdint>

#include "enemies/enemy_work.h"

// The family extension record: 264 bytes, allocated zero-filled through the
// work's allocation service.
struct EN01_EXP0 {
  ORVEK_ENEMY_WORK* arm[2];    // arm children (id 32)
  ORVEK_ENEMY_WORK* leg[2];    // leg children (id 33)
  ORVEK_ENEMY_WORK* head;      // head child (id 31)
  ORVEK_ENEMY_WORK* cap;       // cap child (id 34) or null
  ORVEK_ENEMY_WORK* worm;      // worm child (id 35) or null
  ORVEK_ENEMY_WORK* bomb;      // bomb child (id 36) or null
  ORVEK_ENEMY_WORK* scope;     // scope child (id 37) or null
  std::int32_t shadow_no;      // shadow handle, -1 none
  std::uint8_t srch_flg;       // bits 0-4 search frames, 0x20 seen this cycle, 0x40 noticed
  std::uint8_t srch_ct;        // frames left of the notice
  std::uint8_t route_zone;     // route zone being walked through
  std::uint8_t route_ct;       // frames since the route was planned (255 plans anew)
  std::uint8_t dmg_react;
  std::uint8_t stair_flr;      // floor a stair fall ends on
  std::uint8_t stair_step;     // steps of the stair being fallen down
  std::uint8_t lunge_ct;       // frames without a new lunge or bite
  std::int32_t setblood_ct;    // frames until the hit blood sprays again
  std::int32_t addblood_ct;    // frames until the damage blood sprays again
  std::uint32_t fire_mask;     // one bit per burning linked fire effect
  std::uint32_t mat_col;       // body material colour 0xAARRGGBB
  std::uint32_t flag;          // kEn01Flag* bits
  std::uint32_t flag2;         // kEn01Flag2* bits
  std::int32_t rising;         // 1 while getting up from the floor
  std::int32_t personal_type;  // row of en01_PersonalType
  std::int32_t torso_ay;       // torso yaw offset (kept by the upper body)
  float pl_dist;               // distance to the player's root joint
  float tgt[3];                // point walked and turned to
  float link_ofs[3];           // held player's place in the enemy's frame; stair fall start
  std::int32_t sight_wall;     // attribute of the wall between body and player, 0 clear
  std::int32_t kaidan_no;      // reserved stair flag, -1 none
  std::int32_t head_dam;       // -1 once severed
  std::int32_t torso_dam;      // -1 once lost
  std::int32_t arm_dam[2];     // -1 once lost
  std::int32_t leg_dam[2];     // 50 or more: the leg comes off at the next damage check
  std::uint32_t spare_180;
  std::uint32_t st_work[3];    // scratch words of the current state
  std::int32_t walk_index;     // 0, 2 or 4: row of en01_walk_mtn
  std::uint32_t spare_200[3];
  std::uint8_t kaidan[48];     // stair attribute record copied when a climb starts
  std::uint32_t spare_260;
};

static_assert(sizeof(EN01_EXP0) == 264);
static_assert(offsetof(EN01_EXP0, leg) == 16);
static_assert(offsetof(EN01_EXP0, head) == 32);
static_assert(offsetof(EN01_EXP0, cap) == 40);
static_assert(offsetof(EN01_EXP0, worm) == 48);
static_assert(offsetof(EN01_EXP0, bomb) == 56);
static_assert(offsetof(EN01_EXP0, scope) == 64);
static_assert(offsetof(EN01_EXP0, shadow_no) == 72);
static_assert(offsetof(EN01_EXP0, srch_flg) == 76);
static_assert(offsetof(EN01_EXP0, srch_ct) == 77);
static_assert(offsetof(EN01_EXP0, route_zone) == 78);
static_assert(offsetof(EN01_EXP0, route_ct) == 79);
static_assert(offsetof(EN01_EXP0, dmg_react) == 80);
static_assert(offsetof(EN01_EXP0, stair_flr) == 81);
static_assert(offsetof(EN01_EXP0, stair_step) == 82);
static_assert(offsetof(EN01_EXP0, lunge_ct) == 83);
static_assert(offsetof(EN01_EXP0, setblood_ct) == 84);
static_assert(offsetof(EN01_EXP0, addblood_ct) == 88);
static_assert(offsetof(EN01_EXP0, fire_mask) == 92);
static_assert(offsetof(EN01_EXP0, mat_col) == 96);
static_assert(offsetof(EN01_EXP0, flag) == 100);
static_assert(offsetof(EN01_EXP0, flag2) == 104);
static_assert(offsetof(EN01_EXP0, rising) == 108);
static_assert(offsetof(EN01_EXP0, personal_type) == 112);
static_assert(offsetof(EN01_EXP0, torso_ay) == 116);
static_assert(offsetof(EN01_EXP0, pl_dist) == 120);
static_assert(offsetof(EN01_EXP0, tgt) == 124);
static_assert(offsetof(EN01_EXP0, link_ofs) == 136);
static_assert(offsetof(EN01_EXP0, sight_wall) == 148);
static_assert(offsetof(EN01_EXP0, kaidan_no) == 152);
static_assert(offsetof(EN01_EXP0, head_dam) == 156);
static_assert(offsetof(EN01_EXP0, torso_dam) == 160);
static_assert(offsetof(EN01_EXP0, arm_dam) == 164);
static_assert(offsetof(EN01_EXP0, leg_dam) == 172);
static_assert(offsetof(EN01_EXP0, st_work) == 184);
static_assert(offsetof(EN01_EXP0, walk_index) == 196);
static_assert(offsetof(EN01_EXP0, kaidan) == 212);

// `flag` bits.
inline constexpr std::uint32_t kEn01FlagBodyState = 0xF;           // move and damage sub-state, 1 after set-up
inline constexpr std::uint32_t kEn01FlagHoldsPlayer = 0x80;        // grab started
inline constexpr std::uint32_t kEn01FlagPushesFirm = 0x100;        // pushes others without giving way
inline constexpr std::uint32_t kEn01FlagWallSlide = 0x200;         // wall-bump slide running
inline constexpr std::uint32_t kEn01FlagNoticed = 0x400;           // player noticed; set by every hit
inline constexpr std::uint32_t kEn01FlagMoving = 0x800;            // set on moving frames
inline constexpr std::uint32_t kEn01FlagHitFront = 0x2000;         // last hit came from the front
inline constexpr std::uint32_t kEn01FlagFaceToFace = 0x4000;       // face to face with the held player
inline constexpr std::uint32_t kEn01FlagWormBurst = 0x8000;        // a worm burst from the lying body
inline constexpr std::uint32_t kEn01FlagFireLinked = 0x10000;      // body fire linked once
inline constexpr std::uint32_t kEn01FlagPlayerGrab = 0x20000;      // the player's grab routine runs under it
inline constexpr std::uint32_t kEn01FlagBackToMove = 0x40000;      // moving again after a grab or fall
inline constexpr std::uint32_t kEn01FlagPlayerLinked = 0x80000;    // the player is linked to it
inline constexpr std::uint32_t kEn01FlagRiseStopped = 0x100000;    // a rising enemy stopped for good
inline constexpr std::uint32_t kEn01FlagHitNow = 0x200000;         // hit this frame (wakes a lying enemy)
inline constexpr std::uint32_t kEn01FlagStairFall = 0x400000;      // falling down a stair
inline constexpr std::uint32_t kEn01FlagStairFloorDown = 0x800000; // the fall ends one floor lower
inline constexpr std::uint32_t kEn01FlagRootMove = 0x3000000;      // the motion carries the body
inline constexpr std::uint32_t kEn01FlagGrabReset = 0x4000000;     // cleared when a grab starts
inline constexpr std::uint32_t kEn01FlagNoReaction = 0x8000000;    // a hit without reaction recorded
inline constexpr std::uint32_t kEn01FlagRebased = 0x10000000;      // model objects re-based at set-up
inline constexpr std::uint32_t kEn01FlagInArea = 0x20000000;       // the player stands in one of its areas
inline constexpr std::uint32_t kEn01FlagDamage0509 = 0x40000000;   // set by damage states 05 and 09
inline constexpr std::uint32_t kEn01FlagUpperBody = 0x80000000u;   // runs the upper-body routines

// `flag2` bits.
inline constexpr std::uint32_t kEn01Flag2LongChase = 0x2;
inline constexpr std::uint32_t kEn01Flag2Counter = 0x4;      // may answer a hit with a counter
inline constexpr std::uint32_t kEn01Flag2NoLegLoss = 0x8;    // on a stair or lying
inline constexpr std::uint32_t kEn01Flag2HoldPlace = 0x10;   // no wandering
inline constexpr std::uint32_t kEn01Flag2HitRight = 0x20;    // last hit on the right-hand half
inline constexpr std::uint32_t kEn01Flag2FloorTest = 0x40;   // the weapon's floor test applies
inline constexpr std::uint32_t kEn01Flag2Running = 0x80;

// The work's EN01_EXP0, or null for a null work.
EN01_EXP0* gkEne01_GetExp0(ORVEK_ENEMY_WORK* work);

// A row of a capsule list: joints a and b and radius x 10; a = b is a sphere
// whose next row holds its offset x 10; a radius of 0 ends the list.
struct EN01_CAPSULE_ROW {
  std::int16_t a, b, r;
};

// A personal type: notice and give-up distances, search half-angle, hit-point
// bonus in percent and extra bite damage.
struct EN01_PERSONAL_TYPE {
  float notice;
  float give_up;
  std::int32_t half_angle;
  std::int32_t hp_percent;
  std::int32_t bite;
};
static_assert(sizeof(EN01_PERSONAL_TYPE) == 20);

// A row of a joint table: the joint the effect hangs on, its offset in that
// joint's frame, the x and y ranges, the base scale and the shape word.
struct EN01_JOINT_ROW {
  std::int32_t joint;
  float x, y, z;
  float x_range, y_range;
  float scale;
  float shape;
};
static_assert(sizeof(EN01_JOINT_ROW) == 32);

// A stype -> personal_type pair.
struct EN01_STYPE_PAIR {
  std::uint8_t stype;
  std::uint8_t personal_type;
};

extern const EN01_CAPSULE_ROW en01_cap_list_w[17];
extern const EN01_CAPSULE_ROW en01_cap_list_b[12];
extern const std::uint8_t en01_mirror_w[19];
extern const std::uint8_t en01_mirror_b[11];
// Per type (0 to 15): the type-02 flag, the no-reaction flag and the
// initialisation kind (00, 02, 06, 10, 11 or 15).
extern const std::uint8_t en01_type02_flag[16];
extern const std::uint8_t en01_no_reaction_flag[16];
extern const std::uint8_t en01_init_kind[16];
extern const EN01_STYPE_PAIR en01_stype_personal[31];
extern const EN01_PERSONAL_TYPE en01_PersonalType[27];
extern const std::int32_t en01_hp_tbl[2][16];
extern const std::int32_t en01_mtn_tbl[26][10];
extern const std::int32_t en01_mtn_tbl2[60][9];
extern const std::int32_t en01_mtn_tbl3[16][9];
extern const std::int32_t en01_walk_mtn[6];
// Node lists for the fixed-offset service and the shadow, ended by 255.
extern const std::uint8_t en01_nodes_a[6], en01_nodes_b[6], en01_nodes_c[8], en01_nodes_d[8];
extern const std::uint8_t en01_nodes_e[6], en01_nodes_f[6], en01_nodes_g[5], en01_nodes_h[6];
extern const std::uint8_t en01_shadow_w[5], en01_shadow_b[3];
extern const std::int32_t kaidan_ang[4];
extern const EN01_JOINT_ROW en01prt_blood_tbl[18];
extern const float en01_kamikami[72];
extern const float en01_kamikami2[72];
extern const float en01_mogmog[40];

// The personal type of a spawn sub-kind: the first matching pair, else 0.
std::int32_t orvek_en01_personal_type_of(std::uint8_t stype);
