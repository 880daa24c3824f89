/*
 * Decides one step of input for a computer-led companion. The goal is a given point if there is
 * one, else the nearest enemy that passes the rejection tests, else the leader. The decision then
 * falls through fixed stages: idle near the leader, stop when the goal is on another floor, fight
 * when the target is within reach, and otherwise walk there, going by way of route zones when a
 * wall is in between. Each return leaves a short text naming the outcome.
 */
#include "player/npc_ai.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "enemies/enemy_control.h"
#include "enemies/subpl.h"
#include "world/collision_primitives.h"
#include "world/world.h"

namespace orvek {

namespace {

constexpr float kEyeLift = 8.0f;
constexpr float kSightRadius = 0.1f;
constexpr std::uint32_t kSightMask = 0x40000400;
constexpr std::int32_t kAimedTurn = 655;     // within this the actor needs no turn
constexpr std::int32_t kFireTurn = 2048;     // within this an armed actor fires
constexpr std::int32_t kWalkTurn = 4096;     // within this the actor walks
constexpr std::int32_t kRunTurn = 1024;      // within this a far follower runs

float xz_distance(const float* a, const float* b) {
  const float dx = a[0] - b[0], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dz * dz);
}

bool aiming(std::int32_t mode2) { return mode2 >= 0x41 && mode2 <= 0x43; }
bool firing(std::int32_t mode2) { return mode2 == 0x45 || mode2 == 0xA9; }

// The turn input has the opposite sign to the angle: 700 gives -1, -700 gives 1 and 600 gives 0.
std::int32_t turn_of(std::int32_t rc) { return std::abs(rc) <= kAimedTurn ? 0 : (rc > 0 ? -1 : 1); }

// Why the enemy may not be fought, or null.
const char* rejection(World& world, const NpcAiSense& s, const VisibleEnemy& v, const float* leader, float best) {
  if (v.hp < 0 || orvek_is_subpl_id(static_cast<std::uint32_t>(v.identity))) return "hp/subplayer";
  const float at[3] = {v.x, v.y, v.z};
  if (world.floor_level({v.x, v.y, v.z}) != s.floor) return "floor";
  const WorldEntity* e = v.index < 128 ? world.find_entity(kEntityCharacter, v.index) : nullptr;
  ORVEK_ENEMY_WORK* work =
      e && e->has_enemy_work ? world.live_enemy_work(const_cast<ORVEK_ENEMY_WORK*>(&e->enemy_work)) : nullptr;
  // Bit 0x20 must be set with 0x02 and 0x04 both clear, so 0x21 passes and 0x22 does not. A
  // character without live enemy work is turned down here too.
  if (!work || (work->flg & 0x26) != 0x20 || (work->stflg & 0x1000000)) return "flags";
  // At equal distance the enemy accepted earlier stays the target.
  if (xz_distance(s.position, at) >= best || xz_distance(at, leader) > kAiSearchLimit) return "distance";
  const Capsule line{{s.position[0], s.position[1] + kEyeLift, s.position[2]}, {v.x, v.y + v.height * 0.5f, v.z},
                     kSightRadius};
  // The sight line runs from above the actor's position to half the enemy's height; this wall test
  // comes last, after the simpler checks have thinned out the candidates.
  if (world.check_wall_sphere(line, kSightMask)) return "sight";
  return nullptr;
}

bool in_zone(const CollisionWall& z, const float* p) {
  // Both bounds are inclusive, so a point on a shared face lies in two zones and zone_holding
  // returns the earlier one.
  return z.x <= p[0] && p[0] <= z.x + z.width && z.y <= p[1] && p[1] <= z.y + z.height && z.z <= p[2] &&
         p[2] <= z.z + z.depth;
}

std::int64_t zone_holding(const World& world, const float* p) {
  for (std::size_t i = 0; i < world.zone_list.size(); ++i)
    if (in_zone(world.zone_list[i], p)) return static_cast<std::int64_t>(i);
  return -1;
}

}  // namespace

NpcAiDecision npc_ai_decide(World& world, const NpcAiSense& s) {
  NpcAiDecision d;
  // Without a leader the actor stands in for one, so dl is 0 and it idles unless it has a goal or
  // finds a target.
  const float* leader = s.has_leader ? s.leader : s.position;
  const float dl = xz_distance(s.position, leader);
  float goal[3] = {leader[0], leader[1], leader[2]};
  float reach = kAiIdleReach;
  if (s.has_goal) {
    goal[0] = s.goal[0];
    goal[1] = s.goal[1];
    goal[2] = s.goal[2];
    reach = 0;
  }

  const bool trace = std::getenv("ORVEK_AI_TRACE") != nullptr;
  if (!s.has_goal && s.may_fight && dl <= kAiSearchLimit) {
    float best = kAiSearchLimit;
    for (const VisibleEnemy& v : world.visible_enemies()) {
      if (const char* why = rejection(world, s, v, leader, best)) {
        if (trace) std::fprintf(stderr, "NPCAI target %u rejected: %s\n", v.index, why);
        continue;
      }
      const float at[3] = {v.x, v.y, v.z};
      // Lowering the limit with every accepted enemy makes the last one accepted the nearest.
      best = xz_distance(s.position, at);
      goal[0] = v.x;
      goal[1] = v.y;
      goal[2] = v.z;
      // A negative range means fighting at contact distance, taken from the enemy's radius;
      // otherwise the range itself is the reach.
      reach = s.range < 0 ? v.radius + 3.0f : s.range;
      d.target = static_cast<std::int32_t>(v.index);
    }
  }

  if (d.target < 0 && !s.has_goal && dl <= kAiIdleReach) {
    d.text = "idle";
    return d;
  }
  if (!s.ignore_floor && world.floor_level({goal[0], goal[1], goal[2]}) != s.floor) {
    d.text = "blocked-floor";
    return d;
  }

  const std::int32_t heading = s.heading;
  if (d.target >= 0 && xz_distance(s.position, goal) <= reach) {
    const std::int32_t rc = gkSubpl_TurnToPoint(s.position[0], s.position[2], heading, goal[0], goal[2], 0x7FFF);
    // At a given range, an armed or already firing actor stops turning and may fire without the
    // facing test.
    const bool hold = s.range >= 0 && (s.armed || firing(s.mode2));
    d.input.move = 0;
    d.input.turn = hold ? 0 : turn_of(rc);
    d.input.aim = 1;
    d.input.run = 0;
    d.input.fire = s.armed && !s.busy && (hold || std::abs(rc) <= kFireTurn) &&
                   (aiming(s.mode2) || (s.repeat_fire && firing(s.mode2)));
    d.input.action = s.range >= 0 && !s.armed && aiming(s.mode2);
    d.input.aim_axis = 0;
    d.text = s.armed ? "attack" : "aim";
    return d;
  }

  // Approach: straight when the way is clear, else through the route zones.
  const float r = s.ignore_floor ? 1.0f : 3.5f;
  const NJS_VECTOR eye{s.position[0], s.position[1] + kEyeLift, s.position[2]};
  if (world.check_wall_sphere({eye, {goal[0], goal[1] + kEyeLift, goal[2]}, r}, 0)) {
    const std::int64_t a = zone_holding(world, s.position);
    const std::int64_t g = zone_holding(world, goal);
    const std::size_t n = world.zone_list.size();
    bool blocked = a < 0 || g < 0 || a == g;
    std::size_t next = n;
    if (!blocked) {
      // Rows are goal zones and columns are the actor's own: with 5 zones, goal zone 2 and own
      // zone 3 read cell 13. The entry names the next zone to enter, and one of n or more means
      // there is no route.
      const std::size_t cell = std::size_t(g) * n + std::size_t(a);
      blocked = cell >= world.route_table.size();
      if (!blocked) next = world.route_table[cell];
      blocked = blocked || next >= n;
    }
    if (!blocked) {
      const CollisionWall& z = world.zone_list[next];
      const NJS_VECTOR centre{z.x + z.width / 2, eye.y, z.z + z.depth / 2};
      // The way to the next zone's centre must itself be clear. Only this one hop is planned, so
      // later calls have to pick the following zone.
      blocked = world.check_wall_sphere({eye, centre, r}, 0);
      goal[0] = centre.x;
      goal[2] = centre.z;
    }
    if (blocked) {
      d.text = "blocked-route";
      return d;
    }
  }
  const std::int32_t rc = gkSubpl_TurnToPoint(s.position[0], s.position[2], heading, goal[0], goal[2], 0x7FFF);
  // Walking and turning can go together: at 3000 the actor does both, at 5000 it turns on the
  // spot.
  d.input.move = std::abs(rc) < kWalkTurn ? 1 : 0;
  d.input.turn = turn_of(rc);
  // The distance that counts is the one to the leader, even when the actor is heading for a given
  // goal.
  d.input.run = d.target < 0 && dl > kAiRunReach && std::abs(rc) < kRunTurn;
  d.text = s.has_goal ? "approach-door" : d.target >= 0 ? "approach-enemy" : "follow";
  return d;
}

}  // namespace orvek
