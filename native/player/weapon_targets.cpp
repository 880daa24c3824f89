/*
 * Picks enemies for the player to aim at and turns the choice into yaws. The searches share one
 * filter: the enemy must be targetable, its capsule middle must lie in a cone around the facing,
 * and no wall may block the line from the eye. Cone and distance are measured from the player's
 * position, the sight line from the eye height above it. A mark bit in each enemy's stflg carries
 * the switching order from one call to the next. The chosen yaws go into the player's fields,
 * where the turn and arm steps of the weapon pass pick them up.
 */
#include "player/weapon_targets.h"

#include <algorithm>
#include <array>
#include <span>

#include "enemies/enemy_table.h"
#include "player/weapon_support.h"

namespace orvek {

namespace {

constexpr std::uint32_t kTargetsSightMask = 0x40000400;
// Mark in an enemy's stflg: already chosen in the current round of target switching.
constexpr std::uint32_t kTargeted = 0x800;

// Yaw 0 looks along -z. This is why yaws toward a target are taken from the negated x and z
// differences.
NJS_VECTOR facing(const ORVEK_COMBAT_PLAYER& p) { return {-angle_sin(p.ay), 0.0f, -angle_cos(p.ay)}; }

bool inside_cone(const NJS_VECTOR& to, const NJS_VECTOR& face, std::int32_t cone) {
  if (cone >= 0x8000) return true;
  // Compares cosines without normalising: the facing has length 1, so the dot product is the
  // length of to times the cosine of the angle between them. A cone of 0x4000 (90 degrees) has
  // cosine 0 and accepts the front half. The y difference counts, so an enemy far above or below
  // can drop out of a narrow cone.
  return vector_dot(to, face) >= vector_length(to) * angle_cos(cone);
}

NJS_VECTOR eye(const ORVEK_COMBAT_PLAYER& p, float height) { return {p.px, p.py + height, p.pz}; }

bool visible(ORVEK_COMBAT_WORK* w, const NJS_VECTOR& from, const NJS_VECTOR& to) {
  return !wall_blocks(w, from, to, 0.1f, kTargetsSightMask);
}

}  // namespace

float head_height(const ORVEK_COMBAT_WORK* w) { return joint_position(w, 5).y - w->plp.py; }

// yaw, height and index are overwritten only on success; on false the caller still holds its cone
// and eye height.
bool gkSearchNearTarget(ORVEK_COMBAT_WORK* w, std::int32_t& yaw, float& height, std::int32_t& index, bool mark) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  ORVEK_COMBAT_OUTPUT& o = p.output;
  // The aim counters add up: [0] searches, [1] enemies looked at, [2] not targetable, [3] outside
  // the cone, [4] behind a wall, [5] searches with a result.
  ++o.aim[0];
  const std::int32_t cone = yaw == 0 ? 0x8000 : yaw;
  ORVEK_ENEMY_TABLE* table = enemy_table(w);
  const NJS_VECTOR from = eye(p, height);
  const NJS_VECTOR face = facing(p);
  std::int32_t best = -1;
  float best_distance = 0.0f;
  NJS_VECTOR best_to{};
  for (std::uint32_t i = 0; i < enemy_count(table); ++i) {
    ORVEK_ENEMY_WORK* e = table->ene[i];
    if (!e) continue;
    ++o.aim[1];
    if (!enemy_targetable(e)) {
      ++o.aim[2];
      continue;
    }
    const NJS_VECTOR middle = capsule_middle(e);
    const NJS_VECTOR to = sub(middle, {p.px, p.py, p.pz});
    if (!inside_cone(to, face, cone)) {
      ++o.aim[3];
      continue;
    }
    const float d = vector_length(to);
    if (!visible(w, from, middle)) {
      ++o.aim[4];
      // The first three blocked sight lines are kept as samples, while blocked_n goes on counting
      // past 3.
      if (o.blocked_n < 3) {
        float* sample = o.blocked[o.blocked_n];
        sample[0] = from.y, sample[1] = middle.y, sample[2] = d, sample[3] = p.py;
      }
      ++o.blocked_n;
      continue;
    }
    // The strict comparison keeps the lower table index when two distances are equal.
    if (best < 0 || d < best_distance) {
      best = static_cast<std::int32_t>(i);
      best_distance = d;
      best_to = to;
    }
  }
  if (best < 0) return false;
  ++o.aim[5];
  if (mark) table->ene[best]->stflg |= kTargeted;
  index = best;
  yaw = atan_angle(-best_to.x, -best_to.z);
  height = best_distance;
  return true;
}

// Steps through the visible enemies from near to far: the nearest unmarked one is taken and
// marked. With enemies at distances 10 and 20, successive calls give the first, the second, then
// the first again.
std::int32_t gkSearchNextTarget(ORVEK_COMBAT_WORK* w, std::int32_t cone, float height) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  ORVEK_ENEMY_TABLE* table = enemy_table(w);
  const NJS_VECTOR from = eye(p, height);
  const NJS_VECTOR face = facing(p);
  struct Candidate {
    std::int32_t index;
    float distance;
    NJS_VECTOR to;
  };
  std::array<Candidate, 128> all;
  std::size_t count = 0;
  for (std::uint32_t i = 0; i < enemy_count(table); ++i) {
    ORVEK_ENEMY_WORK* e = table->ene[i];
    if (!e || !enemy_targetable(e)) continue;
    const NJS_VECTOR middle = capsule_middle(e);
    const NJS_VECTOR to = sub(middle, {p.px, p.py, p.pz});
    if (!inside_cone(to, face, cone) || !visible(w, from, middle)) {
      // An enemy that leaves the cone or the sight line loses its mark, so it counts as new when
      // it comes back.
      e->stflg &= ~kTargeted;
      continue;
    }
    all[count++] = {static_cast<std::int32_t>(i), vector_length(to), to};
  }
  if (count == 0) return -1;
  const std::span<Candidate> list(all.data(), count);
  // Insertion sort: stable, and no buffer to allocate.
  for (std::size_t i = 1; i < list.size(); ++i)
    for (std::size_t j = i; j > 0 && list[j].distance < list[j - 1].distance; --j) std::swap(list[j], list[j - 1]);
  const Candidate* choice = nullptr;
  for (const Candidate& c : list)
    if (!(table->ene[c.index]->stflg & kTargeted)) {
      choice = &c;
      break;
    }
  // Every candidate is marked, so the round starts over. If the nearest one is already the current
  // target, the second is taken, so that the switch does change the target when there is a choice.
  if (!choice) {
    for (const Candidate& c : list) table->ene[c.index]->stflg &= ~kTargeted;
    choice = &list[0];
    if (list[0].index == p.tgt_no && list.size() >= 2) choice = &list[1];
  }
  p.tgt_no = choice->index;
  table->ene[choice->index]->stflg |= kTargeted;
  const std::int32_t yaw = atan_angle(-choice->to.x, -choice->to.z);
  // -1 is reserved for "no target", so a real yaw of -1 moves by one unit.
  return yaw == -1 ? -2 : yaw;
}

std::int32_t gkCalcTargetAy(ORVEK_COMBAT_WORK* w, std::int32_t index) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  ORVEK_ENEMY_TABLE* table = enemy_table(w);
  // Without a valid enemy the present facing is returned, which makes the resulting turn zero.
  if (!table || index < 0 || index >= 128 || !table->ene[index]) return p.ay;
  const NJS_VECTOR m = capsule_middle(table->ene[index]);
  const NJS_VECTOR f = joint_position(w, (p.flg & 0x80000u) ? 21 : 17);
  const NJS_VECTOR d = unit_vector({m.x - f.x, 0.0f, m.z - f.z});
  // The pivot lies 3 units from the planted foot, 135 degrees (0x6000) off the line to the enemy.
  // With the foot at the origin and the enemy at z -20, it sits near (2.1, 2.1) and the result is
  // about 5.5 degrees instead of 0.
  const std::int32_t a = wrap16(atan_angle(-d.x, -d.z) - 0x6000);
  const float pivot_x = f.x - 3.0f * angle_sin(a);
  const float pivot_z = f.z - 3.0f * angle_cos(a);
  return atan_angle(-(m.x - pivot_x), -(m.z - pivot_z));
}

void gkChangeTarget(ORVEK_COMBAT_WORK* w) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  // The cone is 85 degrees to each side. The returned yaw serves only as the "none" test; the
  // facing to turn to is computed from the foot below.
  if (gkSearchNextTarget(w, 15473, head_height(w)) == -1) return;
  p.tgt_ay = gkCalcTargetAy(w, p.tgt_no);
  // Starts the turn that turn() in the weapon pass spreads over four ticks; it clears both bits
  // when it ends.
  p.flg |= 0x100000;
  p.act_flg |= 0x800;
  p.turn_ct = 4;
}

std::int32_t gkListTargets(ORVEK_COMBAT_WORK* w, std::int32_t cone, float height, bool) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  ORVEK_COMBAT_TARGET* head = &p.targets[0];
  // targets[0] is a sentinel head and found enemies fill the slots from 1 on. The next call reuses
  // these slots, so pointers into the list last only until then.
  head->next = nullptr;
  ORVEK_ENEMY_TABLE* table = enemy_table(w);
  const NJS_VECTOR from = eye(p, height);
  const NJS_VECTOR face = facing(p);
  std::int32_t n = 0;
  for (std::uint32_t i = 0; i < enemy_count(table) && n < kCombatTargets; ++i) {
    ORVEK_ENEMY_WORK* e = table->ene[i];
    if (!e || !enemy_targetable(e)) continue;
    const NJS_VECTOR middle = capsule_middle(e);
    const NJS_VECTOR to = sub(middle, {p.px, p.py, p.pz});
    if (!inside_cone(to, face, cone) || !visible(w, from, middle)) continue;
    ORVEK_COMBAT_TARGET* entry = &p.targets[1 + n++];
    entry->enemy = e;
    entry->index = static_cast<std::int32_t>(i);
    entry->distance = vector_length(to);
    entry->yaw = 0x8000 + atan_angle(to.x, to.z);
    // Insertion into the sorted chain; an entry with an equal distance goes in front of the older
    // one.
    ORVEK_COMBAT_TARGET* at = head;
    while (at->next && at->next->distance < entry->distance) at = at->next;
    entry->next = at->next;
    at->next = entry;
  }
  return n;
}

bool gkSearchTwoTargets(ORVEK_COMBAT_WORK* w, std::int32_t cone, std::int32_t arm_steps, bool keep, bool lock) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  if (!keep) p.tgt_n = 0;
  p.arm_ct = arm_steps;
  if (gkListTargets(w, cone, head_height(w), keep) == 0) return false;
  p.tgt_n = 0;
  const ORVEK_COMBAT_TARGET* first = p.targets[0].next;
  p.tgt_ay = first->yaw;
  p.gun_ay = p.gun_ay2 = 0;
  if (lock) p.lock_flg |= 0x4;
  p.lock_flg &= ~0x8u;
  const ORVEK_COMBAT_TARGET* second = first->next;
  // Bit 0x10 flips on each successful call. With two or more candidates, a call that finds it set
  // aims at the nearest alone and the next one tries for a pair.
  if ((p.lock_flg & 0x10u) || !second) {
    p.lock_flg ^= 0x10;
    if (second) p.lock_flg &= ~0x4u;
  } else {
    const ORVEK_COMBAT_TARGET* pair = nullptr;
    for (const ORVEK_COMBAT_TARGET* c = second; c; c = c->next) {
      const std::int32_t diff = angle_difference(first->yaw, c->yaw);
      // The second gun's enemy must lie within 90 degrees of the first one's direction.
      if (diff >= -16384 && diff <= 16384) {
        pair = c;
        break;
      }
    }
    if (pair) {
      const std::int32_t diff = angle_difference(first->yaw, pair->yaw);
      const std::int32_t middle = first->yaw + diff / 2;
      // The body turns seven eighths of the way to the middle and the guns cover the rest. With
      // facing 0 and enemies at yaws 0 and 8000, the middle is 4000, tgt_ay is 3500 and the gun
      // offsets are -3500 and 4500.
      p.tgt_ay = p.ay + angle_difference(p.ay, middle) * 0xe000 / 0x10000;
      const std::int32_t to_first = angle_difference(p.tgt_ay, first->yaw);
      const std::int32_t to_pair = angle_difference(p.tgt_ay, pair->yaw);
      // gun_ay gets the enemy on the side of increasing yaw. Bit 0x8 records that this is the
      // nearest one.
      if (diff < 1) {
        p.gun_ay = to_first;
        p.gun_ay2 = to_pair;
        p.lock_flg |= 0x8;
      } else {
        p.gun_ay = to_pair;
        p.gun_ay2 = to_first;
      }
    }
    p.lock_flg ^= 0x10;
  }
  p.tgt_list[0] = first->enemy;
  p.tgt_n = 1;
  return true;
}

std::int32_t search_near_target_at(const ORVEK_COMBAT_SERVICES* services, ORVEK_COMBAT_SYS* sys, float x, float y,
                                   float z, std::int32_t face, std::int32_t* yaw, float* height,
                                   std::int32_t* index) {
  if (!yaw || !height || !index) return 0;
  ORVEK_COMBAT_WORK* w = weapon_work_create(nullptr, services);
  if (!w) return 0;
  ORVEK_COMBAT_PLAYER& p = w->plp;
  p.sys = sys;
  p.px = x, p.py = y, p.pz = z;
  p.ay = face;
  // No marking here: marks live in the enemy table and would outlast the temporary work.
  const bool found = gkSearchNearTarget(w, *yaw, *height, *index, false);
  weapon_work_destroy(w);
  return found ? 1 : 0;
}

}  // namespace orvek
