#pragma once
// Two small records of the enemy framework: the 68-byte state record that
// saves and restores the parts of a work that snapshots, scripted moves and
// the world's mirror of a work exchange, and the 28-byte spawn record that
// registration fills a new work from. Both are exchanged with carried-over
// code, so their layouts are fixed byte for byte.
#include <cstddef>
#include <cstdint>

struct ORVEK_ENEMY_STATE {
  float px, py, pz;
  std::int32_t ax, ay, az;
  std::uint8_t flr_no;
  std::uint8_t zero_25;
  std::uint16_t type;       // saved, never restored
  std::int32_t hp;
  std::int32_t mtn_no;
  std::uint8_t mtn_grp;     // the motion comes from the room's list when non-zero
  std::uint8_t zero_37[3];
  std::int32_t frm_no;      // 16.16
  std::int32_t mtn_add;     // 16.16
  std::uint32_t flg, flg2, stflg, mdflg;
  std::uint8_t mode0, mode1, mode2, mode3;
};

static_assert(sizeof(ORVEK_ENEMY_STATE) == 68);
static_assert(offsetof(ORVEK_ENEMY_STATE, ax) == 12);
static_assert(offsetof(ORVEK_ENEMY_STATE, flr_no) == 24);
static_assert(offsetof(ORVEK_ENEMY_STATE, type) == 26);
static_assert(offsetof(ORVEK_ENEMY_STATE, hp) == 28);
static_assert(offsetof(ORVEK_ENEMY_STATE, mtn_no) == 32);
static_assert(offsetof(ORVEK_ENEMY_STATE, mtn_grp) == 36);
static_assert(offsetof(ORVEK_ENEMY_STATE, frm_no) == 40);
static_assert(offsetof(ORVEK_ENEMY_STATE, flg) == 48);
static_assert(offsetof(ORVEK_ENEMY_STATE, mode0) == 64);
static_assert(offsetof(ORVEK_ENEMY_STATE, pz) == 8);
static_assert(offsetof(ORVEK_ENEMY_STATE, az) == 20);
static_assert(offsetof(ORVEK_ENEMY_STATE, zero_25) == 25);
static_assert(offsetof(ORVEK_ENEMY_STATE, zero_37) == 37);
static_assert(offsetof(ORVEK_ENEMY_STATE, mtn_add) == 44);
static_assert(offsetof(ORVEK_ENEMY_STATE, flg2) == 52);
static_assert(offsetof(ORVEK_ENEMY_STATE, stflg) == 56);
static_assert(offsetof(ORVEK_ENEMY_STATE, mdflg) == 60);
static_assert(offsetof(ORVEK_ENEMY_STATE, mode3) == 67);

// Groups of orvek_enemy_restore_state.
inline constexpr std::uint32_t kEnemyStatePose = 0x1;    // position, angles, floor
inline constexpr std::uint32_t kEnemyStateMotion = 0x2;  // mtn_no, mtn_grp, frm_no, mtn_add
inline constexpr std::uint32_t kEnemyStateModes = 0x4;   // mode0 to mode3
inline constexpr std::uint32_t kEnemyStateHp = 0x8;
inline constexpr std::uint32_t kEnemyStateFlags = 0x10;  // flg, flg2, stflg, mdflg

struct ORVEK_ENEMY_SPAWN {
  std::uint32_t flg;
  std::uint16_t id;
  std::uint16_t type;
  std::uint8_t floor;       // becomes flr_no
  std::uint8_t stype;
  std::uint8_t spare_10[2];
  float px, py, pz;
  std::int32_t ay;
};

static_assert(sizeof(ORVEK_ENEMY_SPAWN) == 28);
static_assert(offsetof(ORVEK_ENEMY_SPAWN, id) == 4);
static_assert(offsetof(ORVEK_ENEMY_SPAWN, type) == 6);
static_assert(offsetof(ORVEK_ENEMY_SPAWN, floor) == 8);
static_assert(offsetof(ORVEK_ENEMY_SPAWN, stype) == 9);
static_assert(offsetof(ORVEK_ENEMY_SPAWN, px) == 12);
static_assert(offsetof(ORVEK_ENEMY_SPAWN, ay) == 24);
