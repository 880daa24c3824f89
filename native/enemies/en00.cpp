// Family 00, the explosive object: its set-up (the mobile wall, taken once
// and kept across a restore, and the glow effect), the armed state that
// waits for a hit and the blast, and the tail every tick ends with.
#include "enemies/en00.h"

#include <algorithm>
#include <cstring>

#include "bridge/enemy_services.h"
#include "enemies/family_work.h"
#include "enemies/zonzon_report.h"

const std::int16_t en00_part_tbl[16] = {0, 0, 35, 0, 50, 0, 0, 0, 35, 0, 100, 0, 0, 0, 0, 0};

namespace en00 {
namespace {

using orvek::NJS_VECTOR;

// mdflg, flg and flg2 bits of the family.
constexpr std::uint32_t kExploded = 0x1;       // mdflg
constexpr std::uint32_t kDead = 0x2;           // flg
constexpr std::uint32_t kHit = 0x4;
constexpr std::uint32_t kPushEnemies = 0x8;
constexpr std::uint32_t kPushWalls = 0x10;
constexpr std::uint32_t kPushPlayer = 0x40;
constexpr std::uint32_t kWallTaken = 0x80000000u;  // flg2

// The wall as the object keeps it: an active round wall (shape 3,
// attribute 8) of radius 3.5 and height 15.
constexpr std::uint32_t kWallFlags = 129;
constexpr std::uint32_t kWallShape = 3;
constexpr std::uint32_t kWallAttribute = 8;
constexpr float kWallRadius = 3.5f;
constexpr float kWallHeight = 15.0f;
// Floor level L is entry L + 2 of the room's floor heights.
constexpr std::int32_t kFloorEntryBias = 2;
// The weapon whose hits the object ignores.
constexpr std::int32_t kHarmlessWeapon = 2;
constexpr std::int32_t kGlowEffect = 17;
constexpr std::int32_t kMaxObjects = 64;

void en00_report(const ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report_own(w, text); }

// The object's wall; false when it has none or it cannot be read.
bool read_wall(ORVEK_ENEMY_WORK* w, ORVEK_WALL& wall) {
  const auto read = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::mwal_read);
  return w->ct0 >= 0 && read && read(w->ct0, &wall);
}

void write_wall(ORVEK_ENEMY_WORK* w, const ORVEK_WALL& wall) {
  if (const auto write = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::mwal_write))
    write(w->ct0, &wall);
  else
    en00_report(w, "gkEne00:sys->mwalp[ct0]");
}

// A new wall around the object, on its floor.
void take_wall(ORVEK_ENEMY_WORK* w) {
  w->flg2 |= 0x80000001u;
  const auto add = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::mwal_add);
  w->ct0 = add ? add() : -1;
  if (w->ct0 < 0) {
    en00_report(w, "gkEne00:sys->mwalp exhausted");
    return;
  }
  ORVEK_WALL wall{};
  wall.flags = kWallFlags;
  wall.shape = kWallShape;
  wall.attribute = kWallAttribute;
  wall.floor = w->flr_no;
  wall.x = w->px;
  if (const auto floor_height = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::floor_height)) {
    wall.y = floor_height(w->flr_no + kFloorEntryBias);
  } else {
    en00_report(w, "gkEne00:rom->grand");
    wall.y = 0.0f;
  }
  wall.z = w->pz;
  wall.width = kWallRadius;
  wall.height = kWallHeight;
  // The two bytes after the sizes stay clear; the third names the owner.
  std::int32_t owner = 0;
  if (const auto current = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_current))
    owner = current();
  else
    en00_report(w, "gkEne00:sys->enow");
  wall.group2 = static_cast<std::uint8_t>(owner);
  write_wall(w, wall);
}

void en00_setup(ORVEK_ENEMY_WORK* w) {
  const bool restored = (w->flg2 & kWallTaken) != 0;
  w->mdflg = (w->mdflg & ~0x1u) | 0x20u;
  w->flg = (w->flg & ~0x8126u) | 0x8120u;
  w->flg2 |= 0x1u;
  family_work::ar(*w) = 4.0f;
  family_work::ar_h(*w) = 15.0f;
  w->car = 4.0f;
  family_work::car_h(*w) = 15.0f;
  family_work::capsule_tbl(*w) = en00_part_tbl;
  std::memset(family_work::joint_list(*w), 0, 8);
  w->hp = 0;
  if (restored) {
    // A restored object keeps the wall it took before.
    ORVEK_WALL wall{};
    if (read_wall(w, wall)) {
      wall.flags = kWallFlags;
      wall.attribute = kWallAttribute;
      write_wall(w, wall);
    }
  } else {
    take_wall(w);
  }
  if (const auto effect = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetEffect)) {
    const NJS_VECTOR zero{};
    effect(kGlowEffect, &zero, &zero, w, 0);
  } else {
    en00_report(w, "gkSetEffect(17)");
  }
  w->mode0 = 1;
}

void en00_armed(ORVEK_ENEMY_WORK* w) {
  ORVEK_WALL wall{};
  if (!read_wall(w, wall)) {
    en00_report(w, "gkEne00:sys->mwalp[ct0]");
    return;
  }
  if ((w->flg & kHit) && w->wpnr_no != kHarmlessWeapon) {
    if (const auto blast = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::spawn_explosion)) {
      const NJS_VECTOR at{w->px, w->py + 10.0f, w->pz};
      blast(&at);
    } else {
      en00_report(w, "gkSetExplosion");
    }
    w->mdflg |= kExploded;
    w->mode0 = 2;
    wall.flags &= ~orvek::kWallActive;
    w->flg = (w->flg & ~0x7Au) | kDead;
  }
  wall.x = w->px;
  wall.y = w->py;
  wall.z = w->pz;
  write_wall(w, wall);
}

// Slot 53 to 55 with its text when missing.
template <typename Slot>
void push(ORVEK_ENEMY_WORK* w, Slot ORVEK_ENEMY_SERVICES::*slot, const char* text) {
  if (const auto routine = orvek_work_service(w, slot))
    routine(w);
  else
    en00_report(w, text);
}

}  // namespace
}  // namespace en00


void gkEne00(ORVEK_ENEMY_WORK* w) {
  using namespace en00;
  if (!w) return;
  switch (w->mode0) {
    case 0: en00_setup(w); break;
    case 1: en00_armed(w); break;
    default: break;  // exploded: only the tail runs
  }
  gkEne00_Common(w);
}

void gkEne00_Common(ORVEK_ENEMY_WORK* w) {
  using namespace en00;
  if (!w) return;
  if (w->flg & kHit) {
    const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::object_count);
    const std::int32_t objects = std::clamp(count ? count(w) : 0, 0, kMaxObjects);
    std::fill(w->dam, w->dam + objects, 0);
    w->flg &= ~kHit;
  }
  if (w->flg & kPushPlayer) push(w, &ORVEK_ENEMY_SERVICES::enemy_player_push, "gkCheckPlayer");
  if (w->flg & kPushEnemies) push(w, &ORVEK_ENEMY_SERVICES::enemy_push_apart, "gkCheckEnemies");
  if (w->flg & kPushWalls) push(w, &ORVEK_ENEMY_SERVICES::work_check_walls, "gkCheckWall");
  push(w, &ORVEK_ENEMY_SERVICES::gkCalcModel, "gkCalcModel");
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
  float m[16];
  if (!matrix || !matrix(w, 0, m)) {
    en00_report(w, "gkEne00:mlwP->owP[0].mtx");
    return;
  }
  float* low = family_work::wpn_pos0(*w);
  float* high = family_work::wpn_pos1(*w);
  low[0] = high[0] = m[12];
  low[1] = m[13];
  high[1] = m[13] + 15.0f;
  low[2] = high[2] = m[14];
  family_work::wpn_r(*w) = w->car;
}
