#pragma once
// The player state that enemy code reads, changes and hands back within one
// frame (through ORVEK_ENEMY_SERVICES slots 48 and 49 and the shared table's
// slots 28 and 29). Enemy code never keeps the player: it works on this copy.
// While the current enemy targets the partner, the same record carries the
// partner's values.
#include <cstddef>
#include <cstdint>

struct ORVEK_ENEMY_WORK;

struct ORVEK_ENEMY_PLAYER {
  float px, py, pz;
  std::int32_t ax, ay, az;     // angle units; ay is the facing
  std::int32_t flr_no;         // floor level
  std::int32_t hp;
  std::uint32_t flg;           // 0x2 dead, 0x4 held, 0x8 released, 0x1000 grab motion linked
  std::uint32_t word_36;       // the second flag word; bit 9 goes to the family callbacks
  std::uint32_t stflg;         // 0x10000 held, 0x40000 killed, bit 31 not a target
  std::uint32_t hold_word;
  std::uint8_t mode0, mode1, mode2, mode3;
  std::int32_t wk0, wk1, wk2;
  std::int32_t mtn_no;
  std::int32_t mtn_md;
  std::int32_t hokan_count;
  std::int32_t hokan_rate;
  std::int32_t frm_no;         // 16.16
  std::int32_t mtn_add;        // 16.16
  std::uint8_t link_flag;      // the motion comes from the holding enemy's library (mtn_enemy)
  std::uint8_t hit_direction;  // the last blast came from the side the player faces
  std::uint8_t spare_90[2];
  std::int32_t link_no;        // identity of that enemy
  ORVEK_ENEMY_WORK* link_work; // its work, kept only while link_flag is set
  std::uint32_t word_104;      // the damage kinds of the last hit, 16 bits each
  float reach[2];              // body radius 2.5, step height 15.5 or 16.5
  std::int32_t ply_id;         // step mode: non-zero takes the higher step
  std::uint32_t ply_flags;
  std::uint8_t not_grabbable;  // enemies may not hurt the player (attacks or hp loss off)
  std::uint8_t spare_125[3];
};

static_assert(sizeof(ORVEK_ENEMY_PLAYER) == 128);
static_assert(offsetof(ORVEK_ENEMY_PLAYER, pz) == 8);
static_assert(offsetof(ORVEK_ENEMY_PLAYER, ay) == 16);
static_assert(offsetof(ORVEK_ENEMY_PLAYER, ax) == 12);
static_assert(offsetof(ORVEK_ENEMY_PLAYER, flr_no) == 24);
static_assert(offsetof(ORVEK_ENEMY_PLAYER, hp) == 28);
static_assert(offsetof(ORVEK_ENEMY_PLAYER, flg) == 32);
static_assert(offsetof(ORVEK_ENEMY_PLAYER, word_36) == 36);
static_assert(offsetof(ORVEK_ENEMY_PLAYER, stflg) == 40);
static_assert(offsetof(ORVEK_ENEMY_PLAYER, hold_word) == 44);
static_assert(offsetof(ORVEK_ENEMY_PLAYER, mode0) == 48);
static_assert(offsetof(ORVEK_ENEMY_PLAYER, wk0) == 52);
static_assert(offsetof(ORVEK_ENEMY_PLAYER, mtn_no) == 64);
static_assert(offsetof(ORVEK_ENEMY_PLAYER, mtn_md) == 68);
static_assert(offsetof(ORVEK_ENEMY_PLAYER, hokan_count) == 72);
static_assert(offsetof(ORVEK_ENEMY_PLAYER, hokan_rate) == 76);
static_assert(offsetof(ORVEK_ENEMY_PLAYER, frm_no) == 80);
static_assert(offsetof(ORVEK_ENEMY_PLAYER, mtn_add) == 84);
static_assert(offsetof(ORVEK_ENEMY_PLAYER, link_flag) == 88);
static_assert(offsetof(ORVEK_ENEMY_PLAYER, link_no) == 92);
static_assert(offsetof(ORVEK_ENEMY_PLAYER, link_work) == 96);
static_assert(offsetof(ORVEK_ENEMY_PLAYER, word_104) == 104);
static_assert(offsetof(ORVEK_ENEMY_PLAYER, reach) == 108);
static_assert(offsetof(ORVEK_ENEMY_PLAYER, ply_id) == 116);
static_assert(offsetof(ORVEK_ENEMY_PLAYER, ply_flags) == 120);
static_assert(offsetof(ORVEK_ENEMY_PLAYER, not_grabbable) == 124);
