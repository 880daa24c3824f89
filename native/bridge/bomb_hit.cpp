// World::check_bomb_hit: a blast of the effect code against the player, then
// against the enemies (gkCheckBombAtari).
#include "bridge/bomb_hit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "assets/angles.h"
#include "assets/saturate.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_table.h"
#include "events/event_vm.h"
#include "bridge/enemy_services.h"
#include "world/collision_primitives.h"
#include "world/wall_capsule_query.h"
#include "world/world.h"
#include "world/world_flags.h"

namespace orvek {
namespace {

constexpr float kBodyRadius = 2.5f;
constexpr float kBlastReach = 0.7f;          // of the blast radius
constexpr float kNearReach = 0.35f;          // of the blast radius
constexpr float kWallProbeRadius = 0.1f;
constexpr std::uint32_t kSolidWallsOnly = 0x400;
constexpr std::uint32_t kBodyNode = 4;
constexpr std::uint32_t kRootNode = 0;

constexpr std::uint32_t kAlive = 0x1;              // flg
constexpr std::uint32_t kDead = 0x2;               // flg
constexpr std::uint32_t kAway = 0x1000000;         // stflg
constexpr std::uint32_t kHitFlags = 0x10004;       // flg: hit this frame
constexpr std::uint32_t kBlastHit = 0x200;         // flg2
constexpr std::uint32_t kHurt = 0x4;               // st_flg
constexpr std::uint32_t kBlastDamageKinds = 0x00020002;  // both damage kinds 2

constexpr const char* kNoPlayer = "gkCheckBombAtari: Spielerwork nicht gebunden";

NJS_VECTOR translation(const BoneMatrix& m) { return {m.m[12], m.m[13], m.m[14]}; }

}  // namespace

void World::check_bomb_hit(const EffectBlast& bomb) {
  if (enemy_attacks) {
    const NJS_VECTOR centre{bomb.x, bomb.y, bomb.z};
    ORVEK_ENEMY_PLAYER p;
    BoneMatrix top, root;
    if (!read_player_state(p)) {
      report(kNoPlayer);
    } else if ((p.flg & kAlive) && !(p.flg & kDead) && !(p.stflg & kAway)) {
      if (!player_node_matrix(kBodyNode, top) || !player_node_matrix(kRootNode, root)) {
        report("gkCheckBombAtari: plp->watr (owP[4]/owP[0]) nicht gebunden");
      } else {
        const Capsule body{translation(top), translation(root), kBodyRadius};
        const Sphere blast{centre, kBlastReach * bomb.radius};
        if (sphere_hits_capsule(blast, body)) {
          const NJS_VECTOR hit = nearest_on_segment(body.p0, body.p1, centre);
          if (!check_wall_sphere({hit, centre, kWallProbeRadius}, kSolidWallsOnly)) {
            player_blast.point = hit;
            player_blast.vector = {hit.x - centre.x, hit.y - centre.y, hit.z - centre.z};
            player_blast.heading =
                saturate_cast<std::int32_t>(std::atan2(centre.x - hit.x, centre.z - hit.z) * kRadiansToAngle);
            player_blast.companion = 0;
            p.word_104 = kBlastDamageKinds;
            p.flg |= kHitFlags;
            p.word_36 |= kBlastHit;
            if (event_vm) event_vm->flags.word0(kStFlg) |= kHurt;
            else flag_substitutes.bank5 |= kHurt;
            const float facing = angle_sin(p.ay) * (centre.x - hit.x) + angle_cos(p.ay) * (centre.z - hit.z);
            p.hit_direction = facing >= 0.0f ? 1 : 0;
            const float dx = p.px - centre.x, dy = p.py - centre.y, dz = p.pz - centre.z;
            const bool near = std::sqrt(dx * dx + dy * dy + dz * dz) < kNearReach * bomb.radius;
            const std::int64_t hp = std::int64_t(p.hp) - (near ? bomb.near_damage : bomb.far_damage);
            p.hp = static_cast<std::int32_t>(std::clamp<std::int64_t>(hp, INT32_MIN, INT32_MAX));
            if (!write_player_state(p)) report(kNoPlayer);
          }
        }
      }
    }
    // The partner stands in the blast too. A partner body that cannot
    // collapse is a gap of its own; it leaves the partner as it was.
    if (partner) {
      try {
        check_player2_blast_hit(bomb);
      } catch (const std::runtime_error& e) {
        partner_report(e.what());
      }
    }
  }
  gkCheckBombAtari(*this, bomb);
}

namespace {

constexpr std::uint32_t kLiveMask = 0x23;        // flg: live, dead and targetable bits
constexpr std::uint32_t kLiveTargetable = 0x21;  // live, targetable, not dead
constexpr std::uint32_t kLinked = 0x80;          // flg: hangs on the work lkwkp
constexpr std::uint32_t kHitThisFrame = 0x4;     // flg
constexpr std::uint32_t kNearBlastHit = 0x10;    // dmflg
constexpr std::uint32_t kFarBlastHit = 0x20;     // dmflg
constexpr std::int32_t kBlastHitTime = 20;
constexpr std::size_t kEnemySlots = 128;
constexpr std::int32_t kDamageEntries = 64;

float distance(const NJS_VECTOR& a, const NJS_VECTOR& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The joint of the work nearest to the contact point, or a report text when
// the work's model cannot answer. Joint 0 is the start and its distance is
// never measured: the first measured joint always replaces it, and a later
// joint replaces the best only when strictly nearer (or when the best so far
// is exactly 0).
const char* nearest_joint(ORVEK_ENEMY_WORK& work, const NJS_VECTOR& contact, std::int32_t& joint) {
  const ORVEK_ENEMY_SERVICES* svc = work.svc;
  if (!svc || !svc->object_count || !svc->control_matrix)
    return "gkCheckBombAtari: mlwP->owP ohne Gelenkbesitzer (weapon:1459)";
  const std::int32_t joints = svc->object_count(&work);
  joint = 0;
  float best = 0.0f;
  for (std::int32_t j = 1; j < joints; ++j) {
    BoneMatrix m;
    if (!svc->control_matrix(&work, j, m.m)) return "gkCheckBombAtari: owP[j] ausserhalb des Modellbaums (weapon:1461)";
    const float d = distance(contact, translation(m));
    if (best == 0.0f || best > d) {
      best = d;
      joint = j;
    }
  }
  return nullptr;
}

}  // namespace

void gkCheckBombAtari(World& world, const EffectBlast& bomb) {
  // One wall list for every work: the walls do not move during the test.
  const std::vector<CollisionWall>& walls = world.query_walls();
  const NJS_VECTOR centre{bomb.x, bomb.y, bomb.z};
  const Sphere blast{centre, bomb.radius};
  ORVEK_ENEMY_TABLE& table = world.enemy_table;
  const std::size_t live = std::min<std::size_t>(table.ene_n, kEnemySlots);
  for (std::size_t i = 0; i < live; ++i) {
    ORVEK_ENEMY_WORK* w = table.ene[i];
    if (!w || (w->flg & kLiveMask) != kLiveTargetable || (w->stflg & kAway)) continue;
    if (w->flg & kLinked) {
      if (!w->lkwkp) {
        world.report("gkCheckBombAtari: flg 0x80 ohne lkwkp (weapon:1423)");
        continue;
      }
      if (w->lkwkp->stflg & kAway) continue;
    }
    const Capsule body{{w->cap_p0[0], w->cap_p0[1], w->cap_p0[2]}, {w->cap_p1[0], w->cap_p1[1], w->cap_p1[2]},
                       w->cap_r};
    if (!sphere_hits_capsule(blast, body)) continue;
    const NJS_VECTOR contact = nearest_on_segment(body.p0, body.p1, centre);
    if (walls_hit_sphere(walls, world.room_height, {contact, centre, kWallProbeRadius}, kSolidWallsOnly)) continue;

    w->flg |= kHitThisFrame;
    w->flg2 |= kBlastHit;
    w->dpx = contact.x;
    w->dpy = contact.y;
    w->dpz = contact.z;
    w->dvx = contact.x - centre.x;
    w->dvy = contact.y - centre.y;
    w->dvz = contact.z - centre.z;
    w->dax = 0;
    w->day = saturate_cast<std::int32_t>(std::atan2(-w->dvx, -w->dvz) * kRadiansToAngle);
    w->dm_time = kBlastHitTime;

    std::int32_t joint = 0;
    if (const char* problem = nearest_joint(*w, contact, joint)) {
      world.report(problem);
      continue;
    }
    if (joint >= kDamageEntries) {
      world.report("gkCheckBombAtari: dam[kno] ausserhalb dam[64]");
      continue;
    }
    w->djnt_no = joint;
    std::int32_t& damage = w->dam[joint];
    if (distance({w->px, w->py, w->pz}, centre) < bomb.radius * 0.5f) {
      damage = static_cast<std::int32_t>(static_cast<std::uint32_t>(damage) + static_cast<std::uint32_t>(bomb.near_damage));
      w->dmflg |= kNearBlastHit;
    } else {
      damage = static_cast<std::int32_t>(static_cast<std::uint32_t>(damage) + static_cast<std::uint32_t>(bomb.far_damage));
      w->dmflg |= kFarBlastHit;
    }
  }
}

}  // namespace orvek
