// The mirror between an enemy's carried-over work and its world entity. The
// work is what the enemy code changes; the entity is what the world, the
// event commands, the drawing and the state dump read and change. Each sync
// remembers the entity's values, so that a restore writes back only the
// groups the world changed since, and the work's own changes survive.
#include "bridge/en01_header.h"
#include "enemies/enemy_registration.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::uint32_t kMirrorEnemySet = 0x1;         // flg
constexpr std::uint32_t kMotionBusy = 0x2;       // flg
constexpr std::uint32_t kWorkHalt = 0x8000;      // flg
constexpr std::uint32_t kInactive = 0x1000000;   // stflg
constexpr std::uint32_t kHidden = 0x200;         // mdflg

EnemySyncedState synced_values(const WorldEntity& e) {
  EnemySyncedState s;
  s.position = e.position;
  s.facing = e.draw_yaw;
  for (int i = 0; i < 3; ++i) s.rotation[i] = e.angle[i];
  s.floor = e.floor_level;
  s.motion = e.motion;
  s.motion_source = e.motion_source;
  s.motion_clock = e.motion_clock;
  s.motion_rate = e.motion_rate;
  s.hp = e.hp;
  s.hidden = e.hidden;
  s.inactive = e.inactive;
  s.work_halt = e.work_halt;
  return s;
}

// Floats compare as floats: a NaN never equals its copy.
bool same(const NJS_VECTOR& a, const NJS_VECTOR& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

void set_mask(std::uint32_t& word, std::uint32_t mask, bool on) { word = on ? word | mask : word & ~mask; }

}  // namespace

void World::capture_enemy_state(WorldEntity& entity) {
  ORVEK_ENEMY_STATE s;
  orvek_enemy_save_state(&entity.enemy_work, &s);
  entity.position = {s.px, s.py, s.pz};
  entity.draw_yaw = s.ay;
  entity.angle[0] = s.ax;
  entity.angle[1] = s.ay;
  entity.angle[2] = s.az;
  entity.floor_level = static_cast<std::int8_t>(s.flr_no);
  entity.variant = s.type;
  entity.hp = s.hp;
  if (!entity.event_motion) {
    entity.motion = s.mtn_no;
    entity.motion_source = s.mtn_grp != 0 ? 1 : 0;
    entity.motion_clock = s.frm_no;
    entity.motion_rate = s.mtn_add;
  }
  entity.enemy_set = (s.flg & kMirrorEnemySet) ? 1 : 0;
  entity.motion_busy = (s.flg & kMotionBusy) ? 1 : 0;
  entity.inactive = (s.stflg & kInactive) ? 1 : 0;
  entity.hidden = (s.mdflg & kHidden) ? 1 : 0;
  entity.work_halt = (s.flg & kWorkHalt) ? 1 : 0;
  // The character's state block shows the work's flag word (live, dying,
  // shown): the world's list of visible enemies reads it there, so that the
  // fighting actors find the works the enemy code runs.
  if (entity.work) orvek_en01_set_state(static_cast<ORVEK_EN01*>(entity.work.get()), s.flg);
  entity.enemy_synced = synced_values(entity);
}

void World::restore_enemy_state(WorldEntity& entity) {
  ORVEK_ENEMY_STATE s;
  orvek_enemy_save_state(&entity.enemy_work, &s);
  const EnemySyncedState& was = entity.enemy_synced;
  std::uint32_t groups = 0;

  const bool facing_changed = entity.draw_yaw != was.facing;
  if (!same(entity.position, was.position) || facing_changed || entity.angle[0] != was.rotation[0] ||
      entity.angle[2] != was.rotation[2] || entity.floor_level != was.floor) {
    s.px = entity.position.x;
    s.py = entity.position.y;
    s.pz = entity.position.z;
    s.ax = entity.angle[0];
    s.ay = facing_changed ? entity.draw_yaw : entity.angle[1];
    s.az = entity.angle[2];
    s.flr_no = static_cast<std::uint8_t>(entity.floor_level);
    groups |= kEnemyStatePose;
  }
  if (entity.motion != was.motion || entity.motion_source != was.motion_source ||
      entity.motion_clock != was.motion_clock || entity.motion_rate != was.motion_rate) {
    s.mtn_no = entity.motion;
    s.mtn_grp = entity.motion_source != 0 ? 1 : 0;
    s.frm_no = static_cast<std::int32_t>(static_cast<std::uint64_t>(entity.motion_clock));
    s.mtn_add = static_cast<std::int32_t>(static_cast<std::uint64_t>(entity.motion_rate));
    groups |= kEnemyStateMotion;
  }
  if (entity.hp != was.hp) {
    s.hp = entity.hp;
    groups |= kEnemyStateHp;
  }
  if (entity.hidden != was.hidden || entity.inactive != was.inactive || entity.work_halt != was.work_halt) {
    if (entity.hidden != was.hidden) set_mask(s.mdflg, kHidden, entity.hidden != 0);
    if (entity.inactive != was.inactive) set_mask(s.stflg, kInactive, entity.inactive != 0);
    if (entity.work_halt != was.work_halt) set_mask(s.flg, kWorkHalt, entity.work_halt != 0);
    groups |= kEnemyStateFlags;
  }
  if (groups != 0) orvek_enemy_restore_state(&entity.enemy_work, &s, groups);
  entity.enemy_synced = synced_values(entity);
}

}  // namespace orvek
