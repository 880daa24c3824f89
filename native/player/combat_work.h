#pragma once
// The combat work: one zero-filled 9328-byte block per armed character (and a
// temporary one for single calls from the world) that the weapon code keeps
// everything in: the table block, the service block and the player work with
// its model nodes, the weapon pose record exp0, the output block and the
// last shot. Console field names stay as the weapon routines use them.
#include <cstddef>
#include <cstdint>

#include "player/combat_records.h"
#include "player/combat_services.h"
#include "player/weapon_tables.h"

struct ORVEK_ENEMY_WORK;

// One entry of the sorted target candidate list (the list head is entry 0).
struct ORVEK_COMBAT_TARGET {
  ORVEK_COMBAT_TARGET* next;
  ORVEK_ENEMY_WORK* enemy;
  std::int32_t index;
  float distance;
  std::int32_t yaw;
  std::int32_t spare;
};
static_assert(sizeof(ORVEK_COMBAT_TARGET) == 32);

// A model node as the weapon code sees it: position, then angles.
struct ORVEK_COMBAT_NODE {
  float pos[3];
  std::int32_t ang[3];
};
static_assert(sizeof(ORVEK_COMBAT_NODE) == 24);

// An entry of the player's motion table.
struct ORVEK_COMBAT_MOTION {
  std::uint32_t second_word;
  std::uint32_t tracks;
  std::uint32_t frm_num;
  std::uint32_t valid;
  const std::uint16_t* atr;  // attribute per frame, or null
};
static_assert(sizeof(ORVEK_COMBAT_MOTION) == 24);

// The output block, copied to the caller after each pass.
struct ORVEK_COMBAT_OUTPUT {
  std::int32_t active;       // 0: mode1 is not 0
  std::int32_t raised;       // 4: the weapon was raised this tick
  std::int32_t aim_end;      // 8: weapon control ended this tick
  std::int32_t fires;        // 12
  std::int32_t knife_tests;  // 16
  std::int32_t hits;         // 20: damage added to an enemy
  std::int32_t clicks;       // 24: empty-gun clicks
  std::int32_t cases;        // 28
  std::int32_t magazines;    // 32
  std::int32_t reloads;      // 36
  std::int32_t shots;        // 40: shot resolutions
  std::int32_t wall_hits;    // 44: knife wall hits
  // 48: searches, enemies seen, skipped, outside the cone, blocked, found,
  // shot enemies seen, shot enemies skipped.
  std::int32_t aim[8];
  float blocked[3][4];       // 80: eye height, enemy height, distance, player height
  std::int32_t blocked_n;    // 128
  std::uint8_t mode1, mode2, mode3, spare_135;
  std::int32_t aim_flg;      // 136
  std::uint32_t flg;         // 140
  std::uint32_t act_flg;     // 144
  std::uint32_t mtn_no;      // 148
  std::int32_t frm_no;       // 152
  std::int32_t tgt_no;       // 156
  std::int16_t aim_ax;       // 160
  std::uint8_t zero_162[2];
  std::int32_t tgt_n;        // 164
};
static_assert(sizeof(ORVEK_COMBAT_OUTPUT) == 168);
static_assert(offsetof(ORVEK_COMBAT_OUTPUT, fires) == 12 && offsetof(ORVEK_COMBAT_OUTPUT, hits) == 20);
static_assert(offsetof(ORVEK_COMBAT_OUTPUT, clicks) == 24 && offsetof(ORVEK_COMBAT_OUTPUT, wall_hits) == 44);
static_assert(offsetof(ORVEK_COMBAT_OUTPUT, aim) == 48 && offsetof(ORVEK_COMBAT_OUTPUT, blocked) == 80);
static_assert(offsetof(ORVEK_COMBAT_OUTPUT, blocked_n) == 128 && offsetof(ORVEK_COMBAT_OUTPUT, mode1) == 132);
static_assert(offsetof(ORVEK_COMBAT_OUTPUT, aim_flg) == 136 && offsetof(ORVEK_COMBAT_OUTPUT, tgt_no) == 156);
static_assert(offsetof(ORVEK_COMBAT_OUTPUT, aim_ax) == 160 && offsetof(ORVEK_COMBAT_OUTPUT, tgt_n) == 164);

inline constexpr std::int32_t kCombatNodes = 64;
inline constexpr std::int32_t kCombatTargets = 64;

// The player work of the weapon code (plp).
struct ORVEK_COMBAT_PLAYER {
  std::uint32_t flg;         // 0: 0x10000 weapon control, 0x20000 firearm, 0x40000 feet planted, ...
  std::uint32_t ctl_flg;     // 4
  std::uint32_t act_flg;     // 8: 0x400 raised, 0x10000 routine ran, 0x100000 in water, 0x40000000 pad
  std::int32_t aim_flg;      // 12: 0x1 raising, 0x2/0x4/0x8 aim, 0x10 ready, 0x20, 0x40 release first, 0x100
  std::uint8_t mode0, mode1, mode2, mode3;  // 16
  std::int32_t wait_ct;      // 20
  std::int32_t shot_ct;      // 24
  float px, py, pz;          // 28
  float slide_spd;           // 40
  std::int32_t ax, ay, az;   // 44
  std::int32_t tgt_ay;       // 56
  std::int16_t aim_ax;       // 60
  std::int16_t aim_ax_tgt;   // 62
  std::int16_t shot_ay;      // 64
  std::int16_t shot_az;      // 66
  std::int16_t aim_base;     // 68
  std::int16_t spare_70;
  std::int32_t tgt_no;       // 72
  std::int32_t wpn_no;       // 76
  std::uint32_t lgt_no;      // 80
  std::int32_t ply_id;       // 84
  std::uint32_t mtn_no;      // 88
  std::uint32_t mtn_md;      // 92
  std::uint32_t mtn_atr;     // 96
  std::int32_t frm_no;       // 100
  std::int32_t mtn_add;      // 104
  std::int32_t mtn_rev;      // 108
  std::int32_t hokan_rate;   // 112
  std::int32_t hokan_count;  // 116
  std::int32_t hokan_keep;   // 120
  std::int32_t turn_ct;      // 124
  float turn_rate;           // 128
  std::int32_t mtn_start;    // 132
  std::int32_t recoil_ct;    // 136
  std::uint32_t pose_flg;    // 140
  std::uint32_t lock_flg;    // 144: the weapon area cleared by gkInitPlayer starts here
  std::int32_t arm_ct;       // 148
  std::int32_t gun2_wait;    // 152
  std::int32_t arm_r[3];     // 156
  std::int32_t arm_l[3];     // 168
  std::int32_t spare_180[3];
  std::int32_t gun_ay;       // 192
  std::int32_t gun_ay2;      // 196
  std::int32_t arm_ay;       // 200
  std::int32_t arm_ay2;      // 204
  std::int32_t tgt_n;        // 208
  std::int32_t spare_212;
  ORVEK_ENEMY_WORK* tgt_list[kCombatTargets];           // 216
  ORVEK_COMBAT_TARGET targets[kCombatTargets + 1];       // 728
  std::int32_t spread;       // 2808
  std::int32_t spare_2812;
  std::uint32_t obj_num;     // 2816
  ORVEK_COMBAT_NODE node[kCombatNodes];                  // 2820
  std::uint32_t override_mask[2];                        // 4356
  std::uint32_t node_flags[kCombatNodes];                // 4364
  float matrix[kCombatNodes][16];                        // 4620
  std::uint32_t spare_8716;
  const ORVEK_COMBAT_MOTION* mnwP;                       // 8720
  std::uint32_t motion_count;                            // 8728
  std::uint32_t spare_8732;
  ORVEK_CB_WEAPON_OBJECT exp0;                           // 8736
  ORVEK_COMBAT_SYS* sys;                                 // 8776
  ORVEK_COMBAT_OUTPUT output;                            // 8784
  ORVEK_GA_WORK ga;                                      // 8952
  std::uint32_t spare_9020;
};
static_assert(sizeof(ORVEK_COMBAT_PLAYER) == 9024);

struct ORVEK_COMBAT_WORK {
  orvek::WeaponTableBlock tables;    // 0
  ORVEK_COMBAT_SERVICES services;    // 64
  ORVEK_COMBAT_PLAYER plp;           // 304
};
static_assert(sizeof(ORVEK_COMBAT_WORK) == 9328);
static_assert(offsetof(ORVEK_COMBAT_WORK, services) == 64 && offsetof(ORVEK_COMBAT_WORK, plp) == 304);

#define ORVEK_PLP_AT(field, at) static_assert(offsetof(ORVEK_COMBAT_PLAYER, field) == (at))
ORVEK_PLP_AT(ctl_flg, 4);
ORVEK_PLP_AT(act_flg, 8);
ORVEK_PLP_AT(aim_flg, 12);
ORVEK_PLP_AT(mode0, 16);
ORVEK_PLP_AT(mode3, 19);
ORVEK_PLP_AT(wait_ct, 20);
ORVEK_PLP_AT(shot_ct, 24);
ORVEK_PLP_AT(px, 28);
ORVEK_PLP_AT(slide_spd, 40);
ORVEK_PLP_AT(ax, 44);
ORVEK_PLP_AT(ay, 48);
ORVEK_PLP_AT(tgt_ay, 56);
ORVEK_PLP_AT(aim_ax, 60);
ORVEK_PLP_AT(aim_ax_tgt, 62);
ORVEK_PLP_AT(shot_ay, 64);
ORVEK_PLP_AT(aim_base, 68);
ORVEK_PLP_AT(tgt_no, 72);
ORVEK_PLP_AT(wpn_no, 76);
ORVEK_PLP_AT(lgt_no, 80);
ORVEK_PLP_AT(ply_id, 84);
ORVEK_PLP_AT(mtn_no, 88);
ORVEK_PLP_AT(mtn_md, 92);
ORVEK_PLP_AT(mtn_atr, 96);
ORVEK_PLP_AT(frm_no, 100);
ORVEK_PLP_AT(mtn_add, 104);
ORVEK_PLP_AT(mtn_rev, 108);
ORVEK_PLP_AT(hokan_rate, 112);
ORVEK_PLP_AT(hokan_count, 116);
ORVEK_PLP_AT(hokan_keep, 120);
ORVEK_PLP_AT(turn_ct, 124);
ORVEK_PLP_AT(turn_rate, 128);
ORVEK_PLP_AT(mtn_start, 132);
ORVEK_PLP_AT(recoil_ct, 136);
ORVEK_PLP_AT(pose_flg, 140);
ORVEK_PLP_AT(lock_flg, 144);
ORVEK_PLP_AT(arm_ct, 148);
ORVEK_PLP_AT(gun2_wait, 152);
ORVEK_PLP_AT(arm_r, 156);
ORVEK_PLP_AT(arm_l, 168);
ORVEK_PLP_AT(gun_ay, 192);
ORVEK_PLP_AT(gun_ay2, 196);
ORVEK_PLP_AT(arm_ay, 200);
ORVEK_PLP_AT(arm_ay2, 204);
ORVEK_PLP_AT(tgt_n, 208);
ORVEK_PLP_AT(tgt_list, 216);
ORVEK_PLP_AT(targets, 728);
ORVEK_PLP_AT(spread, 2808);
ORVEK_PLP_AT(obj_num, 2816);
ORVEK_PLP_AT(node, 2820);
ORVEK_PLP_AT(override_mask, 4356);
ORVEK_PLP_AT(node_flags, 4364);
ORVEK_PLP_AT(matrix, 4620);
ORVEK_PLP_AT(mnwP, 8720);
ORVEK_PLP_AT(motion_count, 8728);
ORVEK_PLP_AT(exp0, 8736);
ORVEK_PLP_AT(sys, 8776);
ORVEK_PLP_AT(output, 8784);
ORVEK_PLP_AT(ga, 8952);
#undef ORVEK_PLP_AT

namespace orvek {

// The weapon area gkInitPlayer clears: lock_flg up to obj_num.
inline constexpr std::size_t kWeaponAreaBytes =
    offsetof(ORVEK_COMBAT_PLAYER, obj_num) - offsetof(ORVEK_COMBAT_PLAYER, lock_flg);
static_assert(kWeaponAreaBytes == 2672);

// Allocates the zeroed block (C allocator), makes sure the sine table is
// built, copies the table and service blocks, sets act_flg 0x40000000 (pad
// driven), tgt_no -1 and mode0 1. Null when there is no memory. Either block
// may be null (then that part stays zero).
ORVEK_COMBAT_WORK* weapon_work_create(const WeaponTableBlock* tables, const ORVEK_COMBAT_SERVICES* services);
void weapon_work_destroy(ORVEK_COMBAT_WORK* work);
ORVEK_COMBAT_PLAYER* weapon_work_player(ORVEK_COMBAT_WORK* work);
ORVEK_CB_WEAPON_OBJECT* weapon_work_exp0(ORVEK_COMBAT_WORK* work);

// Clears the weapon area and exp0, sets tgt_no -1; reports that the arm
// node flags are not reset.
void gkInitPlayer(ORVEK_COMBAT_WORK* work);
// Tells the work its weapon: exp0, wpn_no, the firearm bit, released arms.
void gkSetWeapon(ORVEK_COMBAT_WORK* work, std::int32_t weapon);
// The weapon pass: the mode routine, the turn, the arm aim, the motion, the
// planted feet, the push-back, the weapon pose and the output copy.
void weapon_work_tick(ORVEK_COMBAT_WORK* work, ORVEK_COMBAT_SYS* sys, ORVEK_COMBAT_OUTPUT* out);
// The knife pass, after the controller posed the model: the cutting window,
// the pose correction and the output copy.
void weapon_knife_tick(ORVEK_COMBAT_WORK* work, ORVEK_COMBAT_SYS* sys, ORVEK_COMBAT_OUTPUT* out);


// The weapon code's run-wide state back to its start: WpnEffTab, the spark
// counter and the two weapon 8 case counters (a new run; tests). Snapshots
// keep them with the random seed.
void reset_weapon_run_state();

}  // namespace orvek
