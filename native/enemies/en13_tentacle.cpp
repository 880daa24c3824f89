// The tentacle of family 13 (child routine 31): it rests until a hatch starts
// its strike, plays the strike, hurts and takes over the player it touches,
// hits the creature's small creatures, shakes the camera when it slams and
// blocks the way with one moving wall per node during set stretches.
#include <algorithm>
#include <cmath>

#include "assets/wrapping.h"
#include "bridge/orvek_wall.h"
#include "enemies/en13_support.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_hits.h"
#include "enemies/zonzon_sound.h"

namespace en13 {
namespace {

// Marks a node that got no wall. en13_read_wall reports such a node through skip, so loops over
// the walls pass it without a text and go on.
constexpr std::uint32_t en13_kNoWall = 0xFFFFFFFFu;
constexpr std::int32_t en13_kMaxNodes = 32;
constexpr std::int32_t en13_kMaxWalls = 15;

// Steps the motion first and rebuilds the model after it, so that node positions read afterwards
// belong to the new pose. False means a service was missing and its text is already out.
bool en13_tentacle_motion(ORVEK_ENEMY_WORK* w, std::int32_t step, std::int32_t mode) {
  const auto motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion);
  if (!motion) {
    en13_report(w, "gkSetMotion (en13B)");
    return false;
  }
  motion(w, step, mode);
  const auto model = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel);
  if (!model) {
    en13_report(w, "gkCalcModel (en13B)");
    return false;
  }
  model(w);
  return true;
}

// Reads wall i of the tentacle; false after the text (or for a node without
// a wall of its own).
bool en13_read_wall(ORVEK_ENEMY_WORK* w, std::int32_t i, ORVEK_WALL& wall, bool& skip) {
  // The skip flag separates a node without a wall from a failed read: callers go on to the next
  // node in the first case and stop in the second.
  skip = en13_tentacle_ext(w)->wall[i] == en13_kNoWall;
  if (skip) return false;
  const auto read = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::mwal_read);
  if (!read || !read(static_cast<std::int32_t>(en13_tentacle_ext(w)->wall[i]), &wall)) {
    en13_report(w, "gkEne13B: EXP0_ATR(i) lesen");
    return false;
  }
  return true;
}
bool en13_write_wall(ORVEK_ENEMY_WORK* w, std::int32_t i, const ORVEK_WALL& wall) {
  const auto write = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::mwal_write);
  if (!write) {
    en13_report(w, "gkEne13B: EXP0_ATR(i) schreiben");
    return false;
  }
  write(static_cast<std::int32_t>(en13_tentacle_ext(w)->wall[i]), &wall);
  return true;
}

void en13_sound_at_tip(ORVEK_ENEMY_WORK* w, std::int32_t sound, bool& ok) {
  NJS_VECTOR tip{};
  ok = en13_node_point(w, 18, tip);
  if (ok) gkEne_CallSE(w, &tip, sound);
}

// Walls and hurting exclude each other in the strike: it passes hit_kind 0 when the walls go on
// and 2 when they go off. ct0 holds the kind, 0 for no hurting.
void en13_walls(ORVEK_ENEMY_WORK* w, bool on, std::int32_t hit_kind) {
  if (on)
    w->flg |= en13_kShakeHold;
  else
    w->flg &= ~en13_kShakeHold;
  w->ct0 = hit_kind;
}

}  // namespace
}  // namespace en13

using namespace en13;

// Runs the state first, then saves the node positions, then steps the motion and moves the walls.
// A strike in the next tick therefore finds the pose before the step in node[] and the pose after
// it in the model, and their difference is each node's last movement.
void gkEne13B(ORVEK_ENEMY_WORK* w) {
  if (!w) return;
  if (w->mode0 != 0) {
    if (!w->exp0) return en13_report(w, "gkEne13B: exp0 fehlt");
    if (w->mode0 > 5) return en13_report(w, "gkEne13B_Mode0[mode0]");
  }
  switch (w->mode0) {
    case 0: gkEne13B_Init(w); break;
    case 1:
      if (w->mode2 == 1)
        gkEne13B_MV01(w);
      else if (w->mode2 != 0)
        return en13_report(w, "gkEne13B_MoveMode2[mode2]");
      break;
    case 4:
      // State 4 hides the tentacle and marks it dead. The wall flag has to go as well, or
      // gkEne13B_UpdateWalls at the end of the same tick would switch walls on again.
      w->stflg |= en13_kStHidden;
      w->flg |= en13_kDead;
      gkEne13B_ClearWalls(w, gkEne13_GetObjCount(w));
      w->flg &= ~en13_kShakeHold;
      break;
    case 5:
      if (const auto event = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_Event))
        event(w);
      else
        en13_report(w, "gkEne_Event (en13B)");
      break;
    default: break;
  }
  if (!w->exp0) return;
  if (!w->lkwkp) return en13_report(w, "gkEne13B: lkwkp fehlt");
  const std::int32_t n = std::min(gkEne13_GetObjCount(w), en13_kMaxNodes);
  if (w->lkwkp->stflg & en13_kStHidden) {
    w->stflg |= en13_kStHidden;
    gkEne13B_ClearWalls(w, n);
  }
  ORVEK_EN13B_WORK* e = en13_tentacle_ext(w);
  // Must stay ahead of the motion step below; saved after it, the positions would equal those
  // gkEne13B_TentacleHit reads and the movement would come out as zero.
  for (std::int32_t i = 0; i < n; ++i) {
    NJS_VECTOR p{};
    if (!en13_node_point(w, i, p)) return;
    e->node[i][0] = p.x, e->node[i][1] = p.y, e->node[i][2] = p.z;
  }
  if (!en13_tentacle_motion(w, w->mtn_add, w->mtn_md)) return;
  gkEne13B_UpdateWalls(w, n);
}

void gkEne13B_Init(ORVEK_ENEMY_WORK* w) {
  w->flg2 |= 0x11u;
  w->mdflg |= 0x20u;
  w->flg = (w->flg & ~0x06u) | 0x8018u;
  w->wall_r = 5.0f;
  w->wall_h = 1.0f;
  family_work::car_h(*w) = 3.0f;
  en13_set_modes(w, 1, 0, 0, 0);
  w->hokan_rate = 0x10000;
  w->hokan_count = 0;
  w->mtn_no = 4;
  w->mtn_md = 0;
  w->frm_no = 0;
  w->mtn_add = 0;
  // A step of 0 poses the model without advancing it, so the root position read further down
  // exists before the first regular tick.
  if (!en13_tentacle_motion(w, 0, 0)) return;
  // A second init keeps the extension and the walls it already owns instead of adding new ones.
  if (w->exp0) return;
  const auto alloc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::world_alloc);
  if (!alloc) return en13_report(w, "gkEne_CallocWork (en13B)");
  const auto add = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::mwal_add);
  if (!add) return en13_report(w, "sys->mwal_n++ (en13B)");
  const std::int32_t n = gkEne13_GetObjCount(w);
  if (n > en13_kMaxNodes) return en13_report(w, "gkEne13B_Init: obj_num > 32 sprengt exp0[520]");
  // The root is read before the extension is taken, so a tentacle never
  // holds wall numbers it did not get.
  NJS_VECTOR root{};
  if (!en13_node_point(w, 0, root)) return;
  w->exp0 = alloc(sizeof(ORVEK_EN13B_WORK));
  if (!w->exp0) return en13_report(w, "gkEne13B_Init: EXP-Budget erschoepft");
  ORVEK_EN13B_WORK* e = en13_tentacle_ext(w);
  // Filled before the loop because the loop can break early; nodes it did not reach then count as
  // having no wall.
  std::fill(std::begin(e->wall), std::end(e->wall), en13_kNoWall);
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t index = add();
    if (index < 0) {
      en13_report(w, "gkEne13B: EXP0_ATR(i) lesen");
      break;
    }
    // Stored before the read, since en13_read_wall and en13_write_wall find the wall through this
    // entry.
    e->wall[i] = static_cast<std::uint32_t>(index);
    ORVEK_WALL wall{};
    bool skip = false;
    if (!en13_read_wall(w, i, wall, skip)) break;
    wall.flags = 0;
    wall.shape = 3;
    wall.attribute = 0;
    wall.x = root.x, wall.y = root.y, wall.z = root.z;
    wall.width = 2.0f;
    wall.height = 1.0f;
    wall.depth = 0.0f;
    en13_write_wall(w, i, wall);
  }
}

// Plays one strike. The first tick picks the motion from the type, 0 to 5, and returns, so the end
// test on frame 0 further down is not met before the motion has moved. Later ticks act on set
// frames and end the strike when the motion is back at frame 0.
void gkEne13B_MV01(ORVEK_ENEMY_WORK* w) {
  if (w->mode3 == 0) {
    if (w->type >= 6) return en13_report(w, "gkEne13B_MV01: mtn_no[type] ausserhalb");
    w->flg &= ~en13_kShakeHold;
    w->mtn_no = kStrikeMotions[w->type];
    w->frm_no = 0;
    // One whole frame per step in 16.16 fixed point; the exact frame comparisons below would miss
    // their moment with a step that passes over whole frames.
    w->mtn_add = 0x10000;
    w->hokan_count = 0;
    w->ct0 = 1;
    const NJS_VECTOR at{w->px, w->py, w->pz};
    gkEne_CallSE(w, &at, 0x1230B);
    w->mode3 = 1;
    return;
  }
  const std::int32_t m = w->mtn_no;
  const std::int32_t f = w->frm_no;
  if (((m == 5 || m == 9) && f == en13_frame(50)) || (m == 7 && f == en13_frame(58))) {
    ORVEK_ENEMY_WORK* creature = w->lkwkp;
    if (!creature || !creature->exp0) return en13_report(w, "gkEne13_SetCamera: lkwkp");
    en13_ext(creature)->shake = 3.2f;
    bool ok = false;
    en13_sound_at_tip(w, 0x12310, ok);
    if (!ok) return;
  }
  if ((m == 4 || m == 6 || m == 8) && f == en13_frame(23)) {
    bool ok = false;
    en13_sound_at_tip(w, 0x1230F, ok);
    if (!ok) return;
  }
  switch (m) {
    case 4:
    case 8:
      if (f >= en13_frame(54)) en13_walls(w, true, 0);
      break;
    // Motions 5 and 9 hurt with kind 1 up to frame 13, block with walls from 13 to 47, hurt with
    // kind 2 from 47 to 53 around the slam at 50, then block again. Motion 7 follows the same
    // pattern at 19, 55, 58 and 60.
    case 5:
    case 9:
      if (f == en13_frame(13) || f == en13_frame(53)) en13_walls(w, true, 0);
      if (f == en13_frame(47)) en13_walls(w, false, 2);
      break;
    case 6:
      if (f >= en13_frame(44)) en13_walls(w, true, 0);
      break;
    case 7:
      if (f == en13_frame(19) || f == en13_frame(60)) en13_walls(w, true, 0);
      if (f == en13_frame(55)) en13_walls(w, false, 2);
      break;
    default: break;
  }
  if (w->ct0 != 0) {
    const std::int32_t n = std::min(gkEne13_GetObjCount(w), en13_kMaxNodes);
    // The player is read at the first node and kept: a touch that changes it
    // also ends the strike's hurting, so later nodes need only its first state.
    Player player{};
    bool player_read = false;
    const auto hit = en13_module_slot<AttackHit>(8);
    // Goes from the last node inward and leaves out the root. Once the player is struck ct0 is 0,
    // which stops further hits on him, while the remaining nodes still hit the small creatures in
    // this tick.
    for (std::int32_t i = n - 1; i >= 1; --i) {
      NJS_VECTOR p{};
      if (!en13_node_point(w, i, p)) return;
      if (!player_read && !en13_read_player(w, player)) return;
      player_read = true;
      if (w->ct0 != 0 && player.mode0 != 3 && player.mode0 != 4 && player.mode0 != 6 &&
          gkEne_HitCheckPlayer(&p, 4.0f))
        gkEne13B_TentacleHit(w, i);
      ORVEK_ENEMY_WORK* creature = w->lkwkp;
      if (!creature || !creature->exp0) return en13_report(w, "gkEne13_GetChild: lkwkp");
      if (!hit) return en13_report(w, "gkEne_AttackHitCheck(*ep) (en13B)");
      ORVEK_EN13_WORK* c = en13_ext(creature);
      for (std::int32_t k = 0; k < std::min(c->small_count, 12); ++k) {
        ORVEK_ENEMY_WORK* s = c->small[k];
        if (s && (s->flg & 0x20) && hit(s, &p, 4.0f)) {
          s->flg |= en13_kHit;
          s->dam[0] = 100;
        }
      }
    }
  }
  if (w->frm_no == 0) {
    w->mode1 = 0, w->mode2 = 0;
    w->mtn_add = 0;
    w->mode3 = 0;
  }
}

// Turns a touch by node i into damage and a held player. It gives up without changing the player
// if a node position, the hit data or the player cannot be had; ct0 then stays set and a later
// node may try again.
void gkEne13B_TentacleHit(ORVEK_ENEMY_WORK* w, std::int32_t i) {
  NJS_VECTOR root{}, node{};
  if (!en13_node_point(w, 0, root) || !en13_node_point(w, i, node)) return;
  std::int32_t joint = 0;
  NJS_VECTOR direction{}, position{};
  if (!gkEne_GetPlayerHit(&joint, &direction, &position)) return;
  const ORVEK_EN13B_WORK* e = en13_tentacle_ext(w);
  const std::int32_t k = std::clamp(i, 0, 31);
  // Old position minus new one, so v points back against the node's movement.
  NJS_VECTOR v{e->node[k][0] - node.x, e->node[k][1] - node.y, e->node[k][2] - node.z};
  Player p{};
  if (!en13_read_player(w, p)) return;
  const float to_root = std::sqrt((root.x - p.px) * (root.x - p.px) + (root.y - p.py) * (root.y - p.py) +
                                  (root.z - p.pz) * (root.z - p.pz));
  // Near the root or with little movement the node's path says little about the direction, so the
  // line from the player to the root is used. A movement of (3, 0, 4) has length 5 and still
  // counts; (3, 0, 3) does not.
  if (to_root < 15.0f || std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) < 5.0f)
    v = {root.x - p.px, root.y - p.py, root.z - p.pz};
  if (!gkEne_PutPlayerHit(joint, &v, &position)) return;
  p.mode1 = 0;
  p.flg |= 0x10004u;
  // Kind 1 costs 25 points, kind 2 costs 60. Death needs a value below zero: 25 points less 25
  // leave 0 and mode0 4, while 20 less 25 give -5 and mode0 6.
  p.hp = orvek::wrap_sub(p.hp, w->ct0 == 1 ? 25 : 60);  // wraps as the console's word does
  p.stflg |= 0x10000u;
  if (p.hp < 0) p.stflg |= 0x40000u;
  p.mode0 = p.hp < 0 ? 6 : 4;
  if (gkEne_IsInFront(&v, p.ay)) {
    p.wk1 = gkEne_GetVectorAngle(-v.x, -v.z);
    p.mode2 = 1;
  } else {
    p.wk1 = gkEne_GetVectorAngle(v.x, v.z);
    p.mode2 = 0;
  }
  p.mode3 = 0;
  // The changed player has to be written before gkEne13_PlayerControl is called, and ct0 is
  // cleared last because the damage above depends on it.
  en13_write_player(w, p);
  if (w->lkwkp) gkEne13_PlayerControl(w->lkwkp);
  w->ct0 = 0;
}

void gkEne13B_UpdateWalls(ORVEK_ENEMY_WORK* w, std::int32_t count) {
  ORVEK_EN13B_WORK* e = en13_tentacle_ext(w);
  // Letting the walls go also resets the count, so the next stretch grows from the root again.
  if (!(w->flg & en13_kShakeHold)) {
    gkEne13B_ClearWalls(w, count);
    e->wall_count = 0;
    return;
  }
  // One more node gets its wall per tick: the first tick covers node 0, the fifteenth nodes 0 to
  // 14. The blocked way thus grows outward from the root.
  e->wall_count = std::min(e->wall_count + 1, en13_kMaxWalls);
  for (std::int32_t i = 0; i < e->wall_count; ++i) {
    NJS_VECTOR p{};
    if (!en13_node_point(w, i, p)) return;
    ORVEK_WALL wall{};
    bool skip = false;
    if (!en13_read_wall(w, i, wall, skip)) {
      if (skip) continue;
      return;
    }
    wall.flags = 1;
    wall.x = p.x, wall.y = p.y, wall.z = p.z;
    if (!en13_write_wall(w, i, wall)) return;
  }
}

void gkEne13B_ClearWalls(ORVEK_ENEMY_WORK* w, std::int32_t count) {
  if (!w || !w->exp0) return;
  for (std::int32_t i = 0; i < std::min(count, en13_kMaxNodes); ++i) {
    ORVEK_WALL wall{};
    bool skip = false;
    if (!en13_read_wall(w, i, wall, skip)) {
      if (skip) continue;
      return;
    }
    wall.flags = 0;
    en13_write_wall(w, i, wall);
  }
}
