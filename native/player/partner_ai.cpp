// The npc partner's decision of one tick: kept armed, it follows player 1,
// fights what it sees, walks to an ordered door, and takes the stairs when
// player 1 is on another floor.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "events/event_vm.h"
#include "menus/item_edit.h"
#include "menus/item_tables.h"
#include "player/npc_ai.h"
#include "player/weapon_tables.h"
#include "world/collision_primitives.h"
#include "world/ray_distance.h"
#include "world/world.h"

namespace orvek {

namespace {

constexpr std::uint32_t kRestrictedFireFlag = 74;  // of bank 1
// The partner walks to a point this far from the door's centre, on its own side of it.
constexpr float kDoorStandOff = 4.5f;
constexpr float kStairsStart = 9.0f;               // nearer than this the partner starts the action
constexpr float kAiEyeLift = 8.0f;
constexpr float kAimDownHeight = 6.0f;

float ai_xz_distance(float ax, float az, float bx, float bz) {
  const float dx = ax - bx, dz = az - bz;
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

// Gathers what the npc senses, chooses one goal, and leaves the choice of movement and attack to
// npc_ai_decide. An ordered door goes before the stairs, and the stairs are considered only while
// player 1 is on another floor. The caller must make sure a partner exists.
PartnerInput World::partner_ai() {
  PartnerActor& a = *partner;
  WorldEntity& e = a.entity;
  ItemWork& bag = a.progress->bag;
  const bool trace = std::getenv("ORVEK_AI_TRACE") != nullptr;

  // Keep armed: the first weapon of the bag when nothing is selected.
  std::uint32_t* bank = bag.current_bank();
  if (!a.driven && e.hp > 1 && bank[0] == 0) {
    // bank[0] holds the selected cell and 0 means none. The cells searched start at 2 and end at
    // 9, or at 11 with the side pack.
    const std::uint32_t last = bag.side_pack ? 11 : 9;
    for (std::uint32_t cell = 2; cell <= last; ++cell) {
      if (item_flags_of(item_word_id(bank[cell])) & kItemWeapon) {
        item_equip(bag, cell);
        break;
      }
    }
  }

  NpcAiSense s;
  s.position[0] = e.position.x;
  s.position[1] = e.position.y;
  s.position[2] = e.position.z;
  s.heading = e.angle[1];
  s.floor = a.floor;
  s.mode2 = a.combat->mode2();
  if (player_pose) {
    s.leader[0] = player_pose->x;
    s.leader[1] = player_pose->y;
    s.leader[2] = player_pose->z;
  }
  s.has_leader = 1;
  const std::int32_t w = bag.weapon;
  const std::uint32_t selected = bank[0];
  // A selection beyond cell 11 counts as no ammunition rather than reading past the cells; the low
  // half of a cell's word is its count.
  const std::uint32_t count = selected > 11 ? 0 : (bank[selected] & 0xFFFF);
  // Weapon 2 needs no count. Weapons above it may fight while rounds are left or a reload is
  // possible, and below 2 the partner does not look for enemies.
  s.may_fight = w == 2 ? 1 : w < 2 ? 0 : (count != 0 || item_can_reload(bag));
  // -1 asks the decision to use the target's radius + 3 instead of a fixed range.
  s.range = w < 3 ? -1.0f : 20.0f;
  s.armed = w == 2 || (w >= 3 && a.combat->has_live_target(enemy_table));
  const bool restricted = event_vm && event_vm->test_flag(1, kRestrictedFireFlag);
  s.repeat_fire = wpn_tab_ai_usable(w, restricted);
  s.busy = a.combat->is_aim_ready() || (w >= 3 && count == 0 && a.combat->is_attack_mode());

  bool door_goal = false;
  if (a.door_order) {
    // The order is looked up again each tick, and dropped below as soon as the entry no longer
    // gives a door.
    if (const std::optional<DoorRequest> door = partner_door_entry(a.door_entry, false)) {
      const EventArea& area = event_vm->areas[std::size_t(a.door_entry)];
      const float cx = area.x0 + area.size_x / 2, cz = area.z0 + area.size_z / 2;
      const float d = ai_xz_distance(e.position.x, e.position.z, cx, cz);
      float gx = cx, gz = cz;
      if (d >= kDoorStandOff && d > 0) {
        // Scales the offset from the centre to 4.5: a partner 9 away along x gets a goal at cx +
        // 4.5. One already nearer than 4.5 heads for the centre itself.
        gx = cx + (e.position.x - cx) * kDoorStandOff / d;
        gz = cz + (e.position.z - cz) * kDoorStandOff / d;
      }
      s.goal[0] = gx;
      s.goal[1] = e.position.y;
      s.goal[2] = gz;
      s.has_goal = 1;
      a.stairs_target = 0;
      door_goal = true;
    } else {
      a.door_order = 0;
    }
  }

  if (!door_goal) {
    const bool other_floor =
        player_pose && floor_level({player_pose->x, player_pose->y, player_pose->z}) != a.floor;
    // Cleared and searched anew each tick, so no stairs goal outlives the floor difference that
    // called for it.
    a.stairs_target = 0;
    float best = 1e9f;
    float point[3] = {};
    if (event_vm && other_floor) {
      const std::vector<EventArea>& areas = event_vm->areas;
      const float y = e.position.y;
      for (std::size_t i = 0; i < areas.size(); ++i) {
        const EventArea& area = areas[i];
        // Only enabled areas of kind 1 or 2 that belong to the partner's present floor qualify.
        if (!(area.flags & 0x1) || (area.kind != 1 && area.kind != 2) || area.match != a.floor) continue;
        const float x0 = area.x0, z0 = area.z0, x1 = area.x0 + area.size_x, z1 = area.z0 + area.size_z;
        if (x0 <= e.position.x && e.position.x <= x1 && z0 <= e.position.z && e.position.z <= z1) {
          a.stairs_entry = static_cast<std::int32_t>(i);
          a.stairs_target = 1;
          // Standing inside an area ends the search, and a distance of 0 lets the action start at
          // once.
          best = 0;
          point[0] = (x0 + x1) / 2;
          point[1] = y;
          point[2] = (z0 + z1) / 2;
          break;
        }
        const float mx = (x0 + x1) / 2, mz = (z0 + z1) / 2;
        // The edges in the order -x, +x, -z, +z: a point 1 inside and 1 outside the middle of each.
        const float inner[4][2] = {{x0 + 1, mz}, {x1 - 1, mz}, {mx, z0 + 1}, {mx, z1 - 1}};
        const float outer[4][2] = {{x0 - 1, mz}, {x1 + 1, mz}, {mx, z0 - 1}, {mx, z1 + 1}};
        const NJS_VECTOR eye{e.position.x, y + kAiEyeLift, e.position.z};
        for (std::uint32_t edge = 0; edge < 4; ++edge) {
          const NJS_VECTOR out{outer[edge][0], y + kAiEyeLift, outer[edge][1]};
          const NJS_VECTOR in{inner[edge][0], y + kAiEyeLift, inner[edge][1]};
          const float d = ai_xz_distance(e.position.x, e.position.z, in.x, in.z);
          // Two sweeps of radius 1 at eye height test the way in: from the partner to the point
          // outside the edge, then across the edge. Both must be clear, or a wall along that side
          // would be taken for an entrance.
          const bool first = !check_wall_sphere({eye, out, 1.0f}, 0);
          const bool second = !check_wall_sphere({out, in, 1.0f}, 0);
          if (trace)
            std::fprintf(stderr, "P2STAIR etc=%u edge=%u d=%.1f clear=%d/%d\n", unsigned(i), edge, d, first ? 1 : 0,
                         second ? 1 : 0);
          // The strict comparison keeps the first of equally distant edges.
          if (first && second && d < best) {
            a.stairs_entry = static_cast<std::int32_t>(i);
            a.stairs_target = 1;
            best = d;
            point[0] = in.x;
            point[1] = y;
            point[2] = in.z;
          }
        }
      }
    }
    if (a.stairs_target) {
      s.goal[0] = point[0];
      s.goal[1] = point[1];
      s.goal[2] = point[2];
      s.has_goal = 1;
      s.ignore_floor = 1;
      // An empty input is returned because the action now moves the partner. If it cannot start
      // yet, the partner goes on walking to the goal.
      if (best < kStairsStart && begin_partner_env_action()) {
        a.progress->decision = "stairs";
        return {};
      }
    }
  }

  NpcAiDecision d = npc_ai_decide(*this, s);
  // The decision knows only a fixed goal, so its text is corrected here for the progress record.
  if (a.stairs_target && d.text == "approach-door") d.text = "approach-stairs";

  // A target lying low is aimed at from below the level line.
  if (d.target >= 0 && d.input.aim) {
    bool any = false;
    float highest = 0;
    for (std::uint32_t node = 0; node < 64; ++node) {
      const EntityMatrix m = entity_matrix(kEntityCharacter, std::uint32_t(d.target), node);
      if (!m.valid) continue;
      // Element 13 is the height of the node's origin. The first valid node sets the maximum, so
      // bodies below height 0 are measured correctly too.
      highest = any ? std::max(highest, m.matrix.m[13]) : m.matrix.m[13];
      any = true;
    }
    const WorldEntity* target = find_entity(kEntityCharacter, std::uint32_t(d.target));
    if (any && target) {
      const NJS_VECTOR& t = target->position;
      // The ground is sought from just above the highest node.
      float ground = ground_height_at(query_walls(), room_height, {t.x, highest + 1.0f, t.z});
      // Without usable ground the target's own height stands in; the negated test also catches
      // NaN.
      if (!(ground > -999.0f)) ground = t.y;
      // With ground at 0, a highest node at 4 is aimed at downward, while one at 6 or more leaves
      // the aim level.
      if (highest - ground < kAimDownHeight) d.input.aim_axis = -1;
    }
  }

  if (trace)
    std::fprintf(stderr, "P2AI mode=%u fire=%d yaw=%d action=%s turn=%d aim=%d attack=%d next=%d\n",
                 unsigned(s.mode2), s.armed ? 1 : 0, s.heading, d.text.c_str(), d.input.turn, d.input.aim,
                 d.input.fire, d.input.action);
  a.progress->decision = d.text;
  return d.input;
}

}  // namespace orvek
