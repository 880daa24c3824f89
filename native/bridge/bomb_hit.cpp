// World::check_bomb_hit: a blast of the effect code against the player, then
// against the enemies.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "assets/angles.h"
#include "assets/saturate.h"
#include "enemies/enemy_player.h"
#include "events/event_vm.h"
#include "world/collision_primitives.h"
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

// The point of the segment a..b nearest to p.
NJS_VECTOR nearest_on_segment(const NJS_VECTOR& a, const NJS_VECTOR& b, const NJS_VECTOR& p) {
  const NJS_VECTOR d{b.x - a.x, b.y - a.y, b.z - a.z};
  const float length2 = d.x * d.x + d.y * d.y + d.z * d.z;
  float t = 0.0f;
  if (length2 > 0.0f) t = ((p.x - a.x) * d.x + (p.y - a.y) * d.y + (p.z - a.z) * d.z) / length2;
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  return {a.x + d.x * t, a.y + d.y * t, a.z + d.z * t};
}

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
    // No partner is built yet: nothing else stands in the blast.
    if (partner) report("World::check_player2_blast_hit: not built yet");
  }
  // The enemies' test comes with the carried-over hit code.
  report("gkCheckBombAtari: not built yet");
}

}  // namespace orvek
