/*
 * Steers the player's head and neck angles and picks the eye frame, one tick at a time, on the
 * state in the look record. gkSearchNearEnemy2 builds an enemy list of the kind player_head_look
 * takes; that call searches it, turns toward a target or steps a scripted look, eases, and sums
 * the result. The head chain goes out as a copy of the motion's angles with overrides written on
 * top, so a step that gives up early leaves the motion's pose standing.
 */
#include "player/head_look.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "assets/angles.h"
#include "assets/wrapping.h"
#include "enemies/enemy_registration.h"
#include "enemies/enemy_work.h"

namespace orvek {

namespace {

// About 130 degrees to either side, with 65536 units to the turn.
constexpr std::int32_t kFrontAngle = 23665;
constexpr std::uint8_t kBlinkFrames[8] = {0, 0, 1, 1, 2, 2, 1, 0};

void say(const ORVEK_LOOK_CALLBACKS& cb, const char* text) {
  if (cb.report) cb.report(cb.context, text);
}

// Keeps the low 16 bits, so an angle past half a turn wraps to the negative side: 0x9000 becomes
// -0x7000.
std::int16_t look_s16(std::int32_t v) { return static_cast<std::int16_t>(static_cast<std::uint32_t>(v)); }

// Look angle i's word in the head chain: head x, head y, neck x, neck y.
constexpr int kLookWord[4] = {kHeadX, kHeadY, kNeckX, kNeckY};

// Eases look angle i back toward the motion's value; the easing ends within
// 183 units.
void ease(ORVEK_PLAYER_LOOK& look, int i, const PlayerLookInfo& info, std::int32_t out[kHeadChainWords]) {
  const std::uint32_t bit = 0x20u << i;
  if (!(look.flags & bit)) return;
  const std::int32_t d = angle_difference(look.look[i], info.head_chain[kLookWord[i]]);
  // Below about one degree the easing stops and out keeps the motion's angle copied in earlier.
  // With a still motion a gap of 400 shrinks to 300, 225 and 169, then ends.
  if (std::abs(d) < 183) {
    look.flags &= ~bit;
    return;
  }
  look.look[i] = look_s16(look.look[i] + d / 4);
  out[kLookWord[i]] = look.look[i];
}

// Moves a scripted value by its speed toward its target, stopping there.
std::int32_t scripted_step(std::int32_t value, std::int32_t speed, std::int32_t target, bool reverse) {
  // Worked in 64 bits so that a large value plus its speed cannot overflow. From 100 at speed 30
  // toward 150 it gives 130, then 150; a target already passed in the chosen direction is returned
  // at once.
  const std::int64_t moved = reverse ? std::int64_t{value} - speed : std::int64_t{value} + speed;
  if (reverse ? moved <= target : moved >= target) return target;
  return static_cast<std::int32_t>(moved);
}

// The target's position for gkSetHeadRotation; false ends the routine.
bool target_position(ORVEK_PLAYER_LOOK& look, const PlayerLookInfo& info, const ORVEK_LOOK_ENEMY* list,
                     std::int32_t count, const ORVEK_LOOK_CALLBACKS& cb, NJS_VECTOR& p) {
  switch (look.target_kind) {
    case 1:
      look.target_index = 0;
      p = {look.target[0], look.target[1], look.target[2]};
      return true;
    case 2: {
      // An index past the enemy count falls back to slot 0. A slot that is not in the list gives
      // no position, and the head is not turned this tick.
      if (look.target_index >= info.enemy_count) look.target_index = 0;
      const ORVEK_LOOK_ENEMY* entry = nullptr;
      for (std::int32_t i = 0; i < count && list; ++i)
        if (list[i].slot == look.target_index) entry = &list[i];
      if (!entry) {
        say(cb, "gkSetHeadRotation: ene[EXP1_S(68)] ohne belegten Work");
        return false;
      }
      if (look.target_node == 0) {
        p = {entry->position[0], entry->position[1], entry->position[2]};
        return true;
      }
      if (!cb.node_position) {
        say(cb, "gkSetHeadRotation: ene[].mlwP->owP ohne Knotendienst");
        return false;
      }
      if (!cb.node_position(cb.context, 2, look.target_index, look.target_node, &p)) {
        say(cb, "gkSetHeadRotation: ene[EXP1_S(68)].mlwP->owP[ono] ohne berechneten Objektbaum");
        return false;
      }
      return true;
    }
    case 6:
      look.target_node = 0;
      if (!cb.node_position) {
        say(cb, "gkSetHeadRotation room position target");
        return false;
      }
      return cb.node_position(cb.context, 6, look.target_index, 0, &p);
    case 3:
    case 4:
    case 5:
      if (!cb.node_position) {
        say(cb, "gkSetHeadRotation object/item/effect target");
        return false;
      }
      return cb.node_position(cb.context, look.target_kind, look.target_index, look.target_node, &p);
    default:
      return false;
  }
}

}  // namespace

void reset_player_extra_state(ORVEK_PLAYER_LOOK& look, std::int32_t character) {
  look = ORVEK_PLAYER_LOOK{};
  look.flags = kLookBlinking;
  // The record's own default index is 0, which is a valid slot, so -1 has to be set after the
  // fill. Looking stays off until kLookEnabled is set.
  look.target_index = -1;
  look.blink_value = -1;
  look.character = character;
}

std::int32_t gkSearchNearEnemy2(const ORVEK_ENEMY_TABLE& table, ORVEK_LOOK_ENEMY* list, std::int32_t capacity,
                                const ORVEK_LOOK_CALLBACKS& cb) {
  std::int32_t n = 0;
  // Caps the scan at 128 slots whatever ene_n says. Empty slots are skipped, so list index and
  // slot number can differ: with slot 0 empty, slot 1 becomes entry 0.
  const std::uint32_t live = std::min<std::uint32_t>(table.ene_n, 128);
  for (std::uint32_t slot = 0; slot < live && list && n < capacity; ++slot) {
    const ORVEK_ENEMY_WORK* work = table.ene[slot];
    if (!work) continue;
    ORVEK_LOOK_ENEMY& e = list[n++];
    e = ORVEK_LOOK_ENEMY{};
    e.slot = static_cast<std::int32_t>(slot);
    e.look_node = cb.look_node ? cb.look_node(cb.context, work) : 0;
    e.look_point[0] = e.position[0] = work->px;
    e.look_point[1] = e.position[1] = work->py;
    e.look_point[2] = e.position[2] = work->pz;
    char text[128];
    if ((work->flg & 0x8001u) == 1u && (work->flg & 0x80u) && !(work->flg2 & 0x41000000u) && !work->lkwkp &&
        !work->lk_pl) {
      std::snprintf(text, sizeof text, "gkSearchNearEnemy2: ene[%u] (id %u) flg 0x80 ohne lkwkp", slot,
                    unsigned{work->id});
      say(cb, text);
    }
    // Inactive enemies stay listed but hidden; an entry without a look node keeps its work
    // position as its look point.
    e.visible = orvek_enemy_is_active_enemy(work) ? 1 : 0;
    if (!e.visible || e.look_node == 0) continue;
    NJS_VECTOR p{};
    if (cb.node_position && cb.node_position(cb.context, 2, e.slot, e.look_node, &p)) {
      e.look_point[0] = p.x;
      e.look_point[1] = p.y;
      e.look_point[2] = p.z;
    } else {
      // Without a position for its look node the enemy is hidden from the search, though its entry
      // stays in the list.
      e.visible = 0;
      std::snprintf(text, sizeof text, "gkSearchNearEnemy2: ene[%u] (id %u) mlwP->owP[%d] ohne berechneten Objektbaum",
                    slot, unsigned{work->id}, e.look_node);
      say(cb, text);
    }
  }
  return n;
}

std::int32_t gkCheckC2WallN(const ORVEK_PLAYER_LOOK& look, const PlayerLookInfo& info, const ORVEK_LOOK_ENEMY* list,
                            std::int32_t count, const ORVEK_LOOK_CALLBACKS& cb, std::int32_t* angle,
                            float* distance, std::int32_t* id) {
  // The spread is read here because the same variable receives the found direction at the end.
  const std::int32_t spread = (angle && *angle != 0) ? *angle : 0x8000;
  // A facing a stands for the direction (-sin a, -cos a). Both vectors have unit length, so c is
  // the cosine of the spread.
  const float fx = -angle_sin(info.facing), fz = -angle_cos(info.facing);
  const std::int32_t further = wrap_add(info.facing, spread);
  const float gx = -angle_sin(further), gz = -angle_cos(further);
  const float c = fx * gx + fz * gz;

  std::int32_t best = -1;
  float best_distance = 0.0f;
  for (std::int32_t i = 0; i < count && list; ++i) {
    const ORVEK_LOOK_ENEMY& e = list[i];
    if (!e.visible) continue;
    const float vx = look.head[0] - e.look_point[0], vy = look.head[1] - e.look_point[1],
                vz = look.head[2] - e.look_point[2];
    // v runs from the look point to the head, so a target ahead gives a negative product.
    if (!(fx * vx + fz * vz < -c)) continue;
    const float d = std::sqrt(vx * vx + vy * vy + vz * vz);
    // A best distance of zero marks that no candidate has been kept yet.
    if (best_distance == 0.0f || d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  if (best < 0) return 0;
  if (!cb.line_of_sight) {
    say(cb, "gkCheckC2WallN line of sight");
    return 0;
  }
  const ORVEK_LOOK_ENEMY& e = list[best];
  // Just the nearest candidate is tested: when its line is blocked the result is 0 even if a
  // farther enemy could be seen. The line starts over the player's position at head height.
  const NJS_VECTOR from{info.x, look.head[1], info.z};
  const NJS_VECTOR to{e.look_point[0], e.look_point[1], e.look_point[2]};
  if (!cb.line_of_sight(cb.context, &from, &to)) return 0;
  float dx = e.look_point[0] - look.head[0], dz = e.look_point[2] - look.head[2];
  const float length = std::sqrt(dx * dx + dz * dz);
  if (length > 0.0f) {
    dx /= length;
    dz /= length;
  }
  // The signs are turned to match the facing convention, so a target straight along -z gives 0.
  if (angle) *angle = radians_to_angle(std::atan2(-dx, -dz));
  if (distance) *distance = best_distance;
  if (id) *id = best;
  return 1;
}

void gkSetHeadRotation(ORVEK_PLAYER_LOOK& look, const PlayerLookInfo& info, const ORVEK_LOOK_ENEMY* list,
                       std::int32_t count, const ORVEK_LOOK_CALLBACKS& cb, std::int32_t parent_x,
                       std::int32_t parent_y, std::int32_t out[kHeadChainWords]) {
  NJS_VECTOR p{};
  if (!target_position(look, info, list, count, cb, p)) return;
  const float jx = p.x - look.target[0], jy = p.y - look.target[1], jz = p.z - look.target[2];
  // Moves of 1.6 units or less are ignored, so small motions of the target do not shake the head.
  // A locked target keeps its stored point however far it moves.
  if (std::sqrt(jx * jx + jy * jy + jz * jz) > 1.6f && !(look.flags & kLookLocked)) {
    look.target[0] = p.x;
    look.target[1] = p.y;
    look.target[2] = p.z;
  }
  const float tx = look.target[0] - info.x, tz = look.target[2] - info.z;
  const float pitch = std::atan2(look.target[1] - info.head[1], std::sqrt(tx * tx + tz * tz));
  const float yaw = std::atan2(tx, tz);

  // Both angles are taken relative to the parents and limited to 33.75 degrees of pitch and 45 of
  // yaw. The half turn in the yaw is needed because facing points along (-sin, -cos).
  const std::int32_t c = std::clamp<std::int32_t>(look_s16(wrap_sub(radians_to_angle(pitch), parent_x)), -6144, 6144);
  const std::int32_t e =
      std::clamp<std::int32_t>(look_s16(wrap_add(wrap_sub(radians_to_angle(yaw), parent_y), -0x8000)), -8192, 8192);
  // Head and neck take half the turn each and close a quarter of the gap per tick: for a pitch of
  // 6144, x goes 0, 768, 1344 toward 3072. The integer division stops it up to 3 units short.
  const std::int16_t x = look_s16(look.look[0] + (c / 2 - look.look[0]) / 4);
  const std::int16_t y = look_s16(look.look[1] + (e / 2 - look.look[1]) / 4);
  look.look[0] = look.look[2] = x;
  look.look[1] = look.look[3] = y;
  out[kHeadX] = out[kNeckX] = x;
  out[kHeadY] = out[kNeckY] = y;
}

void player_head_look(ORVEK_PLAYER_LOOK& look, const PlayerLookInfo& info, const ORVEK_LOOK_ENEMY* list,
                      std::int32_t count, const ORVEK_LOOK_CALLBACKS& cb, std::int32_t out[kHeadChainWords]) {
  std::copy(info.head_chain, info.head_chain + kHeadChainWords, out);
  look.blink_value = -1;
  // Saved before the new head position and sums overwrite them further down. Until then look.head
  // is the last tick's position, and the enemy search measures from it.
  std::copy(look.head, look.head + 3, look.previous_head);
  std::copy(look.neck_sum, look.neck_sum + 3, look.previous_neck_sum);
  std::int32_t sx = 0, sy = 0, sz = 0;
  for (const auto& parent : info.parents) {
    sx = wrap_add(sx, parent[0]);
    sy = wrap_add(sy, parent[1]);
    sz = wrap_add(sz, parent[2]);
  }

  if (look.look_mode < 16) {
    if ((look.flags & kLookEnabled) && !(look.flags & kLookLocked)) {
      std::int32_t angle = kFrontAngle, id = -1;
      float distance = 0;
      if (!gkCheckC2WallN(look, info, list, count, cb, &angle, &distance, &id)) {
        if (look.flags & kLookTracking) {
          look.target_index = -1;
          look.search_ticks = 0;
          // Losing the target trades tracking for easing on all four angles; 0x1F0 covers the
          // tracking bit and the four easing bits.
          look.flags = (look.flags & ~0x1F0u) | kLookEasing;
        }
      } else {
        // A target is taken up only after 31 ticks with a find. Taking a new slot restarts the
        // count, so the next change waits again; once the count has passed 30 on the same slot, a
        // nearer enemy takes over at once.
        if (look.search_ticks > 30) {
          const ORVEK_LOOK_ENEMY& e = list[id];
          if (e.slot != look.target_index) look.search_ticks = 0;
          look.flags |= kLookTracking;
          look.target_kind = 2;
          look.target_index = static_cast<std::int16_t>(e.slot);
          look.target_node = static_cast<std::int16_t>(e.look_node);
        }
        if (look.search_ticks < 1024) ++look.search_ticks;
      }
    }
    if ((look.flags & kLookTracking) && look.target_index >= 0) {
      gkSetHeadRotation(look, info, list, count, cb, sx, sy, out);
    } else {
      // Angles that are not easing follow the motion, so a later look starts from the current
      // pose.
      for (int i = 0; i < 4; ++i)
        if (!(look.flags & (0x20u << i))) look.look[i] = look_s16(info.head_chain[kLookWord[i]]);
    }
    ease(look, 0, info, out);
    ease(look, 1, info, out);
  } else {
    // Value 1 drives the x angles and value 0 the y angles. The look record keeps 16 bits of them,
    // while out gets the full values.
    look.scripted_value[1] = scripted_step(look.scripted_value[1], look.scripted_speed[1],
                                           look.scripted_target[1], (look.look_mode & 0x20) != 0);
    look.scripted_value[0] = scripted_step(look.scripted_value[0], look.scripted_speed[0],
                                           look.scripted_target[0], (look.look_mode & 0x40) != 0);
    look.look[0] = look.look[2] = look_s16(look.scripted_value[1]);
    look.look[1] = look.look[3] = look_s16(look.scripted_value[0]);
    out[kHeadX] = out[kNeckX] = look.scripted_value[1];
    out[kHeadY] = out[kNeckY] = look.scripted_value[0];
  }
  ease(look, 2, info, out);
  ease(look, 3, info, out);

  // Summed after the easing, so that the sums match the angles left in out.
  look.neck_sum[0] = look_s16(wrap_add(wrap_add(sx, out[kHeadX]), out[kNeckX]));
  look.neck_sum[1] = look_s16(wrap_add(wrap_add(sy, out[kHeadY]), out[kNeckY]));
  look.neck_sum[2] = look_s16(wrap_add(wrap_add(sz, out[kHeadZ]), out[kNeckZ]));
  std::copy(info.head, info.head + 3, look.head);

  look.pose_kind = info.pose_kind;
  // blink_value still holds the -1 set at the top, so this character gets no eye frame.
  if (look.character == 3) return;
  // With evenly spread random numbers this passes on about 3 percent of the ticks once the timer
  // is above 30. A blink steps through 8 frames, one per tick, so the timer keeps it from
  // restarting halfway.
  if (info.random > 0.97f && info.pose_kind != 4 && look.blink_timer > 30) {
    look.flags |= kLookBlinkRunning;
    look.blink_frame = 0;
    look.blink_timer = 0;
  } else if (look.blink_timer < 60) {
    ++look.blink_timer;
  }
  if (!(look.flags & kLookBlinking)) return;
  // Between blinks the frame index rests at 0, so the host gets eye frame 0 and not -1.
  look.blink_value = kBlinkFrames[look.blink_frame & 7];
  if (!(look.flags & kLookBlinkRunning)) return;
  if (++look.blink_frame > 7) {
    look.blink_frame = 0;
    look.flags &= ~kLookBlinkRunning;
  }
}

}  // namespace orvek
