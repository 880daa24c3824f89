#pragma once
// The plain records the weapon code hands through its service table
// (ORVEK_COMBAT_SERVICES, combat_services.h): vectors, lines, capsules, the
// wall a sweep hit, effect and light requests, the weapon object, the system
// record of a pass and the shot record. All little-endian, 32-bit floats;
// the layouts are fixed byte for byte because the weapon routines and the
// world's adapters exchange them as they are.
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"

// x, y, z.
using ORVEK_CB_VEC = orvek::NJS_VECTOR;

// A segment from `start` to `start` + `vector`.
struct ORVEK_CB_LINE {
  ORVEK_CB_VEC start;
  ORVEK_CB_VEC vector;
};
static_assert(sizeof(ORVEK_CB_LINE) == 24);

// Two ends and a radius.
struct ORVEK_CB_CAPSULE {
  ORVEK_CB_VEC p0;
  ORVEK_CB_VEC p1;
  float radius;
};
static_assert(sizeof(ORVEK_CB_CAPSULE) == 28);

// The wall a sweep hit. Zeroed first; without a hit only the point (the
// segment's end) is written.
struct ORVEK_CB_WALL_HIT {
  float point[3] = {};               // 0: the hit point, or the segment's end
  std::uint32_t flags = 0;           // 12: the wall's flags word
  std::uint32_t shape = 0;           // 16
  std::uint32_t attribute = 0;       // 20: 0x100, 0x200 spark rules; 0x1000000 explosive object
  std::int32_t floor = 0;            // 24: the wall's fourth word
  float x = 0, y = 0, z = 0;         // 28
  float width = 0;                   // 40
  float height = 0;                  // 44
  float depth = 0;                   // 48
  std::uint8_t tags[4] = {};         // 52: the kind byte (surface), then the three group ids
  std::uint8_t direction = 0;        // 56: low byte of the wall's direction
  std::uint8_t zero_57[3] = {};
  std::int32_t index = 0;            // 60: the wall's index in the room's wall list
};
static_assert(sizeof(ORVEK_CB_WALL_HIT) == 64);
static_assert(offsetof(ORVEK_CB_WALL_HIT, flags) == 12 && offsetof(ORVEK_CB_WALL_HIT, floor) == 24);
static_assert(offsetof(ORVEK_CB_WALL_HIT, x) == 28 && offsetof(ORVEK_CB_WALL_HIT, height) == 44);
static_assert(offsetof(ORVEK_CB_WALL_HIT, tags) == 52 && offsetof(ORVEK_CB_WALL_HIT, direction) == 56);
static_assert(offsetof(ORVEK_CB_WALL_HIT, index) == 60);

// An effect request. Its first 40 bytes are a weapon effect table record;
// the world turns any id but 3 into an EF and hands id 3 whole to its linked
// weapon effect.
struct ORVEK_CB_EFFECT {
  std::uint32_t flg = 0;             // 0: 0 absent; bit 7 of the first byte: linked to the weapon joint
  std::uint16_t id = 0;              // 4
  std::uint16_t type = 0;            // 6
  std::int16_t flr_no = 0;           // 8: the first 16-bit parameter
  std::uint16_t mdlver = 0;          // 10: the second 16-bit parameter
  float position[3] = {};            // 12
  float scale[3] = {};               // 24
  std::int16_t ay = 0;               // 36: the second angle
  std::int16_t ax = 0;               // 38: the first angle
  std::uint32_t offset_set = 0;      // 40: the extra vector is present
  float offset[3] = {};              // 44: a local point in the joint's space, or a vector
  std::uint32_t linked = 0;          // 56: the effect follows the joint
  std::int32_t lkono = 0;            // 60: the joint
  std::uint32_t matrix_set = 0;      // 64: the placement matrix is present
  float matrix[16] = {};             // 68
  std::uint32_t global_mode = 0;     // 132: 0 none, 1 copy into the global request, 2 the same with ax
};
static_assert(sizeof(ORVEK_CB_EFFECT) == 136);
static_assert(offsetof(ORVEK_CB_EFFECT, position) == 12 && offsetof(ORVEK_CB_EFFECT, ay) == 36);
static_assert(offsetof(ORVEK_CB_EFFECT, offset_set) == 40 && offsetof(ORVEK_CB_EFFECT, linked) == 56);
static_assert(offsetof(ORVEK_CB_EFFECT, lkono) == 60 && offsetof(ORVEK_CB_EFFECT, matrix_set) == 64);
static_assert(offsetof(ORVEK_CB_EFFECT, matrix) == 68 && offsetof(ORVEK_CB_EFFECT, global_mode) == 132);

// The 40 bytes of an effect table record.
inline constexpr std::size_t kEffectRecordBytes = 40;

// The muzzle light, 16 words; word 5 is not read.
struct ORVEK_CB_LIGHT {
  std::uint32_t words[16] = {};
};
static_assert(sizeof(ORVEK_CB_LIGHT) == 64);

// The weapon pose record (the work's exp0), which is also the weapon object
// the weapon-object slot reads.
struct ORVEK_CB_WEAPON_OBJECT {
  std::uint32_t flags = 0;           // 0: 0x81, 0x40081 with a weapon; 0x80000 kick, 0x400000 slide, 0x800000 drum
  std::uint8_t step = 0;             // 4: step of the running sequence
  std::uint8_t spare_5[3] = {};
  std::int32_t weapon = 0;           // 8: low byte significant
  std::int32_t joint = 0;            // 12: the player node the weapon hangs on (9)
  std::int32_t angle[3] = {};        // 16: pose correction
  float kick = 0;                    // 28: recoil offset
  std::int32_t drum = 0;             // 32: drum angle
  std::int32_t cycle = 0;            // 36: set by a reload that cycles the weapon, cleared by the controller
};
static_assert(sizeof(ORVEK_CB_WEAPON_OBJECT) == 40);
static_assert(offsetof(ORVEK_CB_WEAPON_OBJECT, joint) == 12 && offsetof(ORVEK_CB_WEAPON_OBJECT, drum) == 32);
static_assert(offsetof(ORVEK_CB_WEAPON_OBJECT, kick) == 28 && offsetof(ORVEK_CB_WEAPON_OBJECT, cycle) == 36);

// The weapon code's view of the game's system record, 96 bytes.
struct ORVEK_COMBAT_SYS {
  std::uint32_t held = 0;            // 0: held button bits
  std::uint32_t pressed = 0;         // 4: pressed button bits
  std::int32_t analog_x = 0;         // 8
  std::int32_t analog_x2 = 0;        // 12
  std::int32_t analog_y = 0;         // 16
  std::int32_t analog_y2 = 0;        // 20
  std::uint32_t floor_attribute = 0; // 24: low four bits and 0x10 select the turning splash
  std::int32_t weapon_mode = 0;      // 28: compared with 3 by weapon 18
  std::uint32_t room_value = 0;      // 32: compared with the walls' group bytes
  std::uint32_t spare_36 = 0;
  std::uint32_t* gm_flg = nullptr;   // 40
  std::uint32_t* st_flg = nullptr;   // 48
  std::uint32_t* sp_flg = nullptr;   // 56
  std::int32_t weapon_object = 0;    // 64: first world exchange word (bit 0x2 set by weapon 18)
  std::int32_t case_ring = 0;        // 68: 0 to 31, second world exchange word
  std::int32_t magazine_ring = 0;    // 72: 0 to 7
  std::int32_t zoom = 0;             // 76: camera zoom requested
  std::int32_t perspective = 0;      // 80: camera perspective requested (11832 the normal view)
  std::int32_t scope_perspective = 0;  // 84
  std::uint32_t requests = 0;        // 88: 0x1 zoom, 0x2 perspective, 0x4 scope, 0x8 end scope
  std::uint32_t spare_92 = 0;
};
static_assert(sizeof(ORVEK_COMBAT_SYS) == 96);
static_assert(offsetof(ORVEK_COMBAT_SYS, room_value) == 32 && offsetof(ORVEK_COMBAT_SYS, gm_flg) == 40);
static_assert(offsetof(ORVEK_COMBAT_SYS, st_flg) == 48 && offsetof(ORVEK_COMBAT_SYS, sp_flg) == 56);
static_assert(offsetof(ORVEK_COMBAT_SYS, weapon_object) == 64 && offsetof(ORVEK_COMBAT_SYS, case_ring) == 68);
static_assert(offsetof(ORVEK_COMBAT_SYS, magazine_ring) == 72 && offsetof(ORVEK_COMBAT_SYS, requests) == 88);

// One shot, 68 bytes.
struct ORVEK_GA_WORK {
  std::uint32_t flags;    // 0: aim_flg: 0x4 up, 0x8 down, 0x100 alternate flash
  std::int32_t wpn_no;    // 4
  float hit_rad;          // 8
  float range;            // 12
  float rad_grow;         // 16
  float rad_max;          // 20
  std::int32_t hit_ax;    // 24: pitch
  std::int32_t hit_ay;    // 28: yaw
  float start[3];         // 32: the ray's start
  float dir[3];           // 44: the ray
  float mzl[3];           // 56: the muzzle point
};
static_assert(sizeof(ORVEK_GA_WORK) == 68);
static_assert(offsetof(ORVEK_GA_WORK, hit_ax) == 24 && offsetof(ORVEK_GA_WORK, start) == 32);
static_assert(offsetof(ORVEK_GA_WORK, dir) == 44 && offsetof(ORVEK_GA_WORK, mzl) == 56);

// A flying shot as the world and its projectile effects keep it (68 bytes):
// an arrow or bolt for the fly test, or a launcher's shot, which the world
// converts to ORVEK_GA_WORK (the eight words from `flags` on first, the three
// vectors after them) around the shot resolution.
struct ORVEK_FLY_SHOT {
  float start[3];         // 0: the object's position (a shot's ray start)
  float dir[3];           // 12: copied into the hit record as the direction
  float mzl[3];           // 24: the launch point (a shot's muzzle)
  std::uint32_t flags;    // 36: bit 7 of the low byte: far damage
  std::int32_t wpn_no;    // 40
  float hit_rad;          // 44: the object's radius
  float range;            // 48
  float rad_grow;         // 52
  float rad_max;          // 56
  std::int32_t hit_ax;    // 60: copied as dax
  std::int32_t hit_ay;    // 64: copied as day
};
static_assert(sizeof(ORVEK_FLY_SHOT) == 68);
static_assert(offsetof(ORVEK_FLY_SHOT, flags) == 36 && offsetof(ORVEK_FLY_SHOT, hit_ay) == 64);

// What the fly test and the bow damage reach the world through.
struct ORVEK_FLY_SERVICES {
  void* context = nullptr;
  // Non-zero when the capsule touches a room wall of the flags.
  std::int32_t (*check_wall_capsule)(void* context, const ORVEK_CB_CAPSULE* capsule, std::uint32_t flags) = nullptr;
  // Keeps the text among the world's reports.
  void (*report)(void* context, const char* text) = nullptr;
  const void* ene_dam_near = nullptr;  // EneDamNear, EneDamMid and EneDamFar (orvek::EneDamTable)
  const void* ene_dam_mid = nullptr;
  const void* ene_dam_far = nullptr;
};
