// Family 03's brains (the two types' and the spitter's), its sight test,
// the tests for a drop from the ceiling and for a jump, the acid spit and
// the movement states MV00 to MV19.
#include <bit>
#include <cstring>

#include "enemies/en03_support.h"
#include "enemies/zonzon_blood.h"
#include "enemies/zonzon_walls.h"

namespace en03 {
namespace {

// Next state by type and by the low two bits of a draw. Type 0 splits evenly between walking (1)
// and turning (2); type 1 takes state 17 for two of the four values. A draw of 6 gives index 2, so
// type 0 turns and type 1 goes to 17.
constexpr std::uint8_t kIdleNext[2][4] = {{1, 1, 2, 2}, {1, 17, 17, 2}};

float body_distance(const ORVEK_ENEMY_WORK* w, const Player& p) {
  const NJS_VECTOR a{w->px, w->py, w->pz}, b{p.px, p.py, p.pz};
  return gkEne03_Distance(&a, &b);
}

// The velocity: the orientation applied to a body-frame vector.
void set_vel(ORVEK_EN03_EXP& e, const NJS_VECTOR& local) {
  NJS_VECTOR v{};
  orvek::transform_vector(e.matrix, local, v);
  e.vel[0] = v.x, e.vel[1] = v.y, e.vel[2] = v.z;
}

// The player may be attacked: not marked as no target, and the host's
// enemy attacks switched on.
bool may_attack(const Player& p) { return !(p.stflg & 0x80000000u) && p.not_grabbable == 0; }
// The player stands in a floor area of attribute 3 (no leap grabs there).
bool in_safe_area(const Player& p) { return gkEne_CheckFloorAt(3, p.px, p.pz, p.flr_no, 0, 0) != 0; }

// The modulo is taken on the unsigned value, so a negative draw still lands in 0 to n - 1: -1 with
// n = 60 gives 15, not -1. n must not be 0. ok reports whether the draw worked; the state setups
// test it before they set mode3 to 1, so a failed draw runs the setup again on the next tick.
std::int32_t draw_mod(ORVEK_ENEMY_WORK* w, std::uint32_t n, bool& ok) {
  std::int32_t r = 0;
  ok = draw_int(w, r);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(r) % n);
}

// The other in-use crawlers (not leaders) closer than `limit` to the point,
// in x and z (flat) or in space.
bool crawler_near(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& at, float limit, bool flat) {
  const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_count);
  const auto get = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_work);
  // Without the table services the answer is that nobody is near, so the drop and jump tests are
  // not held back by them.
  if (!count || !get) return false;
  for (std::int32_t i = 0, n = std::min(count(), 128); i < n; ++i) {
    ORVEK_ENEMY_WORK* q = get(i);
    if (!q || q == w || !(q->flg & 0x1) || q->id != 3 || (q->flg & kLeader)) continue;
    const float dy = flat ? 0.0f : q->py - at.y;
    if (std::sqrt((q->px - at.x) * (q->px - at.x) + dy * dy + (q->pz - at.z) * (q->pz - at.z)) < limit) return true;
  }
  return false;
}

// Walking toward the player by the route; false when the tick ends.
bool walk_step(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e, std::int32_t limit, bool only_seen, bool climb_count) {
  // The body moves along the matrix of the last tick first and is turned afterwards, so a turn
  // shows in the position one tick later. A false return also keeps the caller from counting ct0
  // down.
  gkEne03_MoveAlongMatrix(w, e.matrix);
  if (climb_count && e.climb_wait > 0) --e.climb_wait;
  Player p{};
  if (!read_player(w, p)) return false;
  const auto route = module_slot<Route>(1);
  if (!route) {
    report(w, "gkCheckRoute (en03)");
    return false;
  }
  const NJS_VECTOR from{w->px, w->py, w->pz}, to{p.px, p.py, p.pz};
  NJS_VECTOR point{};
  const std::int32_t answer = route(&from, &to, &point);
  if (answer < 0) {
    report(w, "gkCheckRoute (en03): rom->rutp");
    return false;
  }
  // An answer of 255 means steering straight at the player; any other non-negative answer steers
  // at the point the route gave. Only x and z are refreshed, target[1] keeps what it held.
  e.target[0] = answer == 255 ? p.px : point.x;
  e.target[2] = answer == 255 ? p.pz : point.z;
  family_work::dir_ay(*w) = 0;
  // With only_seen set, a player out of sight leaves the turn at 0 and the body walks straight on.
  if (!only_seen || e.seen == 1) {
    const NJS_VECTOR target{e.target[0], e.target[1], e.target[2]};
    const std::int32_t turn = gkEne03_GetTurnAngle(w, e.matrix, &target, limit);
    family_work::dir_ay(*w) = turn;
    orvek::matrix_rotate_y(e.matrix, turn);
  }
  return true;
}

// MV01, MV03 and MV17.
void walk_state(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e, std::int32_t state) {
  const bool t1 = (w->type & 1) != 0;
  if (w->mode3 == 0) {
    bool ok = true;
    if (state == 1) {
      const std::int32_t m = t1 ? 31 : 1;
      // Motions 6 and 7 are the turns of mv02 and mv04. Coming from one of them only the number is
      // replaced; from other motions the change goes through choose_motion.
      if (w->mtn_no == 6 || w->mtn_no == 7)
        w->mtn_no = m;
      else if (w->mtn_no != m)
        choose_motion(w, m);
      w->ct0 = draw_mod(w, 47, ok);
      w->spd = 0.4f;
    } else if (state == 3) {
      const std::int32_t m = t1 ? 40 : 4;
      // The speed is written only together with a motion change, so entering state 3 again with
      // its motion already running keeps the present spd.
      if (w->mtn_no != m) {
        choose_motion(w, m);
        w->spd = t1 ? 0.8f : 0.6f;
      }
      // Gives type 1 a run of 90 to 149 counts and type 0 one of 30 to 89.
      w->ct0 = draw_mod(w, 60, ok) + (t1 ? 90 : 30);
    } else {
      if (w->mtn_no != 37) choose_motion(w, 37);
      w->ct0 = draw_mod(w, 47, ok);
      w->spd = 0.6f;
    }
    if (!ok) return;
    w->mtn_add = 0x10000;
    if (e.seen == 1) {
      w->ct1 = e.angle < 0 ? -1 : 1;
    } else {
      float u = 0;
      if (!draw(w, u)) return;
      w->ct1 = u < 0.5f ? -1 : 1;
    }
    w->mode3 = 1;
  }
  if (w->mode3 != 1) {
    report(w, state == 1 ? "gkEne03_MV01: mode3 ausserhalb"
              : state == 3 ? "gkEne03_MV03: mode3 ausserhalb"
                           : "gkEne03_MV17: mode3 ausserhalb");
    return;
  }
  // State 17 may turn almost twice as fast (1547 against 819, about 8.5 and 4.5 degrees a tick).
  // State 3 steers at the player even when he is out of sight, and climb_wait runs down only in
  // states 1 and 3.
  if (!walk_step(w, e, state == 17 ? 1547 : 819, state != 3, state != 17)) return;
  if (count_down(w)) {
    if (state == 1) end_state(w, 0, true);
    else if (state == 3) end_state(w, 1, true);
    else end_state(w, 1, false);
  }
}

// Idles for 40 to 102 counts (a draw of 0 to 62 plus 40), then picks the next state from
// kIdleNext. If that last draw fails, mode3 stays 1 and the choice is tried again on a later tick.
void mv00(ORVEK_ENEMY_WORK* w) {
  const std::int32_t m = (w->type & 1) ? 30 : 0;
  if (w->mode3 == 0) {
    if (w->mtn_no != m) choose_motion(w, m);
    w->mtn_add = 0x10000;
    bool ok = true;
    w->ct0 = draw_mod(w, 63, ok) + 40;
    if (!ok) return;
    w->mode3 = 1;
    return;
  }
  if (w->mode3 != 1) {
    report(w, "gkEne03_MV00: mode3 ausserhalb");
    return;
  }
  if (!count_down(w)) return;
  std::int32_t r = 0;
  if (!draw_int(w, r)) return;
  end_state(w, kIdleNext[w->type & 1][r & 3], true);
}

// Turns on the spot by 819 a tick in a random direction. The motion number itself remembers the
// direction: 7 turns by +819, 6 by -819, so changing the motion in mid-state would reverse the
// turn. The longest draw, 62, turns the body through roughly three quarters of a circle.
void mv02(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e) {
  if (w->mode3 == 0) {
    std::int32_t r = 0;
    if (!draw_int(w, r)) return;
    choose_motion(w, (r & 1) ? 7 : 6);
    w->mtn_add = 0x10000;
    bool ok = true;
    w->ct0 = draw_mod(w, 63, ok);
    if (!ok) return;
    w->mode3 = 1;
  }
  if (w->mode3 != 1) {
    report(w, "gkEne03_MV02: mode3 ausserhalb");
    return;
  }
  const std::int32_t turn = w->mtn_no == 7 ? 819 : -819;
  family_work::dir_ay(*w) = turn;
  orvek::matrix_rotate_y(e.matrix, turn);
  if (count_down(w)) end_state(w, 1, false);
}

// Turns on the spot toward the player, measuring the angle anew each tick so that it follows him.
// It ends in state 3 when the drawn count runs out or when this tick's turn was 272 or less (about
// 1.5 degrees), which counts as facing him.
void mv04(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e) {
  Player p{};
  if (!read_player(w, p)) return;
  const NJS_VECTOR at{p.px, p.py, p.pz};
  const std::int32_t turn = gkEne03_GetTurnAngle(w, e.matrix, &at, 819);
  if (w->mode3 == 0) {
    choose_motion(w, turn >= 0 ? 6 : 7);
    w->mtn_add = 0x10000;
    bool ok = true;
    w->ct0 = draw_mod(w, 31, ok);
    if (!ok) return;
    w->mode3 = 1;
  }
  if (w->mode3 != 1) {
    report(w, "gkEne03_MV04: mode3 ausserhalb");
    return;
  }
  family_work::dir_ay(*w) = turn;
  orvek::matrix_rotate_y(e.matrix, turn);
  if (count_down(w) || std::abs(turn) <= 272) end_state(w, 3, true);
}

// MV05 (up, +16384) and MV07 (down, -16384): over an edge onto the next surface.
void climb_edge(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e, bool up) {
  const char* name = up ? "gkEne03_MV05: mode3 ausserhalb" : "gkEne03_MV07: mode3 ausserhalb";
  if (w->mode3 == 0) {
    // The wall pushes are off for the whole motion, since the body has to pass over the edge.
    // next_wall and next_face must already name the surface to be reached; they are read only
    // after the motion has ended.
    w->flg = (w->flg & ~kWallPushes) | kClimbBits;
    w->flg2 |= 0x1;
    const bool t1 = (w->type & 1) != 0;
    choose_motion(w, up ? (t1 ? 32 : 2) : (t1 ? 33 : 3));
    w->mtn_add = 0x10000;
    w->ct0 = gkEne03_FrameNum(w, w->mtn_no);
    w->mode3 = 1;
    return;
  }
  if (w->mode3 != 1) {
    report(w, name);
    return;
  }
  if (!count_down(w)) return;
  if (!take_root_pose(w, e, false)) return;
  orvek::matrix_rotate_x(e.matrix, up ? 16384 : -16384);
  // The root pose and the quarter turn bring the body roughly onto the new surface; this puts the
  // one coordinate across that surface exactly on it. It has to succeed before face and wall are
  // changed, so a failed wall read leaves the old surface in place.
  if (!gkEne03_ClimbCoordinate(w, e.next_wall, e.next_face, up ? "gkEne03_MV05: EXP0_C(106) ausserhalb"
                                                                : "gkEne03_MV07: EXP0_C(106) ausserhalb"))
    return;
  // Going down, the old position is set to the new one, so the snap does not count as a movement
  // of this tick.
  if (!up) w->opx = w->px, w->opy = w->py, w->opz = w->pz;
  e.face = e.next_face;
  gkEne03_SetWallMatrix(e.matrix, e.face);
  w->flg &= ~kClimbBits;
  // Walking state 1 is entered with mode3 already at 1, which skips its setup. Motion, count and
  // speed are therefore set by hand here; leaving one out would carry over the value from the
  // climb.
  set_modes(w, 1, 1, 1, 1);
  choose_motion(w, 1);
  w->mtn_add = 0x10000;
  w->ct0 = 10;
  w->spd = 0.4f;
  gkEne03_MoveAlongMatrix(w, e.matrix);
  w->flg = (w->flg | 0x30u) & ~kClimbing;
  if (ORVEK_EN03_GROUP* g = group(w)) g->flags &= ~kEn03GroupClimbing;
  e.wall = e.next_wall;
  e.climb_wait = 20;
  // Bit 0 of flg2 stands for being off the floor: it stays set on faces 1 to 5 and is cleared on
  // face 0. The landings in mv11, mv15 and mv16 clear it too.
  w->flg2 = (w->flg2 & ~0x1u) | (e.face != 0 ? 0x1u : 0x0u);
}

// MV06 (forward row 2) and MV08 (forward -row 2): onto the climb point.
void to_climb_point(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e, bool second) {
  if (w->mode3 == 0) {
    // While this group flag is set, gkEne03_CheckDrop refuses a drop to the whole group.
    // climb_edge and mv18 clear it at the end of the climb, so a new way out of these states has
    // to clear it as well.
    if (ORVEK_EN03_GROUP* g = group(w)) g->flags |= kEn03GroupClimbing;
    w->flg |= kClimbing;
    choose_motion(w, 1);
    w->mtn_add = 0x10000;
    w->ct0 = 12;
    w->mode3 = 1;
  }
  if (w->mode3 != 1) {
    report(w, second ? "gkEne03_MV08: mode3 ausserhalb" : "gkEne03_MV06: mode3 ausserhalb");
    return;
  }
  if (w->ct0 > 0) {
    const float s = second ? -1.0f : 1.0f;
    // The cross product of two unit vectors has the sine of the angle between them as its length.
    // It is capped at 1 because rounding could push it slightly above, where asin yields NaN. Its
    // side relative to the body's up axis gives the sign of the turn.
    const NJS_VECTOR f{s * e.matrix[8], s * e.matrix[9], s * e.matrix[10]};
    const NJS_VECTOR t{e.target_dir[0], e.target_dir[1], e.target_dir[2]};
    const NJS_VECTOR c{f.y * t.z - f.z * t.y, f.z * t.x - f.x * t.z, f.x * t.y - f.y * t.x};
    const float length = std::min(std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z), 1.0f);
    const NJS_VECTOR up = row(e, 1);
    const float sign = up.x * c.x + up.y * c.y + up.z * c.z < 0.0f ? -1.0f : 1.0f;
    const float angle = sign * std::asin(length) * orvek::kRadiansToAngle;
    orvek::matrix_rotate_y(e.matrix, static_cast<std::int32_t>(angle / static_cast<float>(w->ct0)));
    // Taking 1/ct0 of what remains gives equal steps and an exact arrival: with 24 units to go,
    // the first tick moves 24/12 = 2, the next 22/11 = 2, and the last, at ct0 = 1, takes all the
    // rest. The turn is divided the same way.
    const float k = 1.0f / static_cast<float>(w->ct0);
    w->px += (e.target[0] - w->px) * k;
    w->py += (e.target[1] - w->py) * k;
    w->pz += (e.target[2] - w->pz) * k;
    --w->ct0;
    return;
  }
  if (second)
    go_state(w, 7);
  else
    go_state(w, (e.face == 0 && (w->type & 1)) ? 18 : 5);
}

// MV09 (kind 0) and MV10 (kind 1): the spits.
void spit(ORVEK_ENEMY_WORK* w, bool high) {
  const bool t1 = (w->type & 1) != 0;
  if (w->mode3 == 0) {
    choose_motion(w, high ? 12 : (t1 ? 57 : 11));
    w->mtn_add = 0x10000;
    w->mode3 = 1;
    // Leaves at once, because frame 0 is read below as the end of the motion, and a motion that
    // has just been started could still stand there.
    return;
  }
  if (w->mode3 != 1) {
    report(w, high ? "gkEne03_MV10: mode3 ausserhalb" : "gkEne03_MV09: mode3 ausserhalb");
    return;
  }
  if (w->frm_no == 0) {
    if (high) end_state(w, 1, true);
    else end_state(w, t1 ? 0 : 3, true);
    return;
  }
  const auto within = [w](std::int32_t a, std::int32_t b) { return w->frm_no >= a * 65536 && w->frm_no <= b * 65536; };
  // Both ends of a window count, and gkEne03_Acid is called on each tick inside it. At one frame a
  // tick, 43 to 46 makes four calls of up to eight drops, so up to 32; type 1's three windows make
  // eleven calls. Changing mtn_add would change the amount of acid.
  const bool fire = high ? within(52, 55) : t1 ? (within(15, 18) || within(22, 25) || within(28, 30)) : within(43, 46);
  if (fire) gkEne03_Acid(w, high ? 1 : 0);
}

// The landing of a body in the air; false while it still falls.
bool landed(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e, float* top) {
  // A wall index of -1 marks a body in the air. The jumps and falls set it on leaving their
  // surface and then wait here until an index of 0 or more appears.
  if (e.wall < 0) return false;
  return gkEne03_WallTop(w, e.wall, top);
}

// The drop from the ceiling: let go (motion 13), fall (14), land (15), then chase in state 3. The
// fall speed of -5 is set at the start but spent only in phase 2. The group's dropping flag is
// held from the first phase to the last, so gkEne03_CheckDrop keeps the others from dropping
// meanwhile.
void mv11(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e) {
  switch (w->mode3) {
    case 0:
      choose_motion(w, 13);
      w->mtn_add = 0x10000;
      w->ct0 = gkEne03_FrameNum(w, 13) - 1;
      e.vel[0] = 0, e.vel[1] = -5.0f, e.vel[2] = 0;
      w->flg = (w->flg | 0x1800000u) & ~0x20u;
      if (ORVEK_EN03_GROUP* g = group(w)) g->flags |= kEn03GroupDropping;
      e.wall = -1;
      w->mode3 = 1;
      return;
    case 1:
      if (!count_down(w)) return;
      // Motion 13 carries the root away from the body's position, so its end pose has to be taken
      // over before the next motion begins. The half turn and the floor matrix then set the body
      // upright.
      if (!take_root_pose(w, e, false)) return;
      choose_motion(w, 14, 0);
      e.face = 0;
      orvek::matrix_rotate_y(e.matrix, 0x8000);
      gkEne03_SetWallMatrix(e.matrix, 0);
      w->flg |= 0x20u;
      w->mode3 = 2;
      return;
    case 2: {
      float top = 0;
      if (e.wall < 0) {
        w->py += e.vel[1];
        e.vel[1] -= kGravity;
        return;
      }
      if (!landed(w, e, &top)) return;
      w->flg &= ~0x1800000u;
      choose_motion(w, 15);
      w->ct0 = gkEne03_FrameNum(w, 15) - 1;
      // The fall goes in whole steps and may end a little below the surface, so the height is set
      // to the wall's top.
      w->py = top;
      w->mode3 = 3;
      return;
    }
    case 3:
      if (!count_down(w)) return;
      if (ORVEK_EN03_GROUP* g = group(w)) g->flags &= ~kEn03GroupDropping;
      w->flg2 &= ~0x1u;
      w->mtn_no = 0;
      w->frm_no = 0;
      end_state(w, 3, true);
      return;
    default: report(w, "gkEne03_MV11: mode3 ausserhalb"); return;
  }
}

// The landing of the jumps: on the floor, the orientation rebuilt, motion 49.
bool jump_landing(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e) {
  // Changes nothing until a surface is found and its top can be read, so the callers can simply
  // ask again on the next tick.
  float top = 0;
  if (!landed(w, e, &top)) return false;
  e.face = 0;
  gkEne03_SetWallMatrix(e.matrix, 0);
  choose_motion(w, 49, 3);
  w->mtn_add = 0x10000;
  w->py = top;
  w->ct0 = gkEne03_FrameNum(w, 49) - 2;
  return true;
}

// The position takes the present velocity before gravity changes it, so the first step uses the
// full take-off speed.
void air_step(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e) {
  w->px += e.vel[0];
  w->py += e.vel[1];
  w->pz += e.vel[2];
  e.vel[1] -= kGravity;
}

// The type 1 jump from the floor toward the player. Take-off waits for whole frame 12 of motion
// 41, which relies on mtn_add being one frame a tick: a faster motion could skip the frame and
// never leave the ground.
void mv14(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e) {
  switch (w->mode3) {
    case 0:
      choose_motion(w, 41);
      w->mtn_add = 0x10000;
      w->ct0 = gkEne03_FrameNum(w, 41) - 2;
      w->mode3 = 1;
      return;
    case 1:
      count_down(w);
      if (whole_frame(w) != 12) return;
      // Body-frame velocity: 3 up and 1.3 forward, forward being the negative of matrix row 2.
      set_vel(e, {0.0f, 3.0f, -1.3f});
      e.wall = -1;
      w->mode3 = 2;
      return;
    case 2:
      if (count_down(w)) w->mtn_add = 0;
      // Past the top of the arc the landing motion begins in the air; the test on 49 keeps it from
      // being started again on each falling tick.
      if (e.vel[1] < 0.0f && w->mtn_no != 49) {
        choose_motion(w, 49, 8, 45875);
      }
      if (e.wall < 0) {
        air_step(w, e);
        return;
      }
      if (jump_landing(w, e)) w->mode3 = 3;
      return;
    case 3:
      if (count_down(w)) end_state(w, 3, true);
      return;
    default: report(w, "gkEne03_MV14: mode3 ausserhalb"); return;
  }
}

// The jump off a wall. The velocity is 0.8 times the body's own up axis, so it leads straight away
// from the surface, and gravity bends it down. In flight the up axis is turned step by step toward
// world up, so the body is nearly upright before jump_landing rebuilds the matrix.
void mv15(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e) {
  switch (w->mode3) {
    case 0:
      choose_motion(w, 41);
      w->mtn_add = 0x10000;
      w->ct0 = gkEne03_FrameNum(w, 41) - 1;
      w->mode3 = 1;
      return;
    case 1:
      if (count_down(w)) choose_motion(w, 48);
      if (whole_frame(w) != 12) return;
      for (int k = 0; k < 3; ++k) e.vel[k] = 0.8f * e.matrix[4 + k];
      e.target_dir[0] = 0, e.target_dir[1] = 1, e.target_dir[2] = 0;
      e.wall = -1;
      w->mode3 = 2;
      return;
    case 2:
      if (count_down(w) && w->mtn_no != 48) choose_motion(w, 48);
      if (e.wall < 0) {
        turn_up_toward(e, {e.target_dir[0], e.target_dir[1], e.target_dir[2]}, 0.125f);
        air_step(w, e);
        return;
      }
      if (jump_landing(w, e)) w->mode3 = 3;
      return;
    case 3:
      if (!count_down(w)) return;
      w->flg2 &= ~0x1u;
      end_state(w, 3, true);
      return;
    default: report(w, "gkEne03_MV15: mode3 ausserhalb"); return;
  }
}

// The fall with a roll: eight turns of 4004 make 32032, just short of the half circle of 32768,
// and the floor matrix at the landing settles the rest. When motion 47 has run out, its last frame
// is held until a surface is found.
void mv16(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e) {
  if (w->mode3 == 0) {
    choose_motion(w, 47, 3);
    w->mtn_add = 0x10000;
    e.vel[0] = 0, e.vel[1] = -1.0f, e.vel[2] = 0;
    w->ct0 = gkEne03_FrameNum(w, 47) - 1;
    w->ct1 = 8;
    e.wall = -1;
    w->mode3 = 1;
    return;
  }
  if (w->mode3 != 1) {
    report(w, "gkEne03_MV16: mode3 ausserhalb");
    return;
  }
  if (count_down(w)) {
    w->mtn_add = 0;
    w->frm_no = frame_fixed(gkEne03_FrameNum(w, 47) - 1);
  }
  if (w->ct1 > 0) {
    orvek::matrix_rotate_x(e.matrix, 4004);
    --w->ct1;
  }
  if (e.wall < 0) {
    w->py += e.vel[1];
    e.vel[1] -= kGravity;
    return;
  }
  e.face = 0;
  gkEne03_SetWallMatrix(e.matrix, 0);
  w->flg2 &= ~0x1u;
  w->mtn_add = 0x10000;
  end_state(w, 0, true);
}

// Type 1's leap from the floor to a wall, entered from to_climb_point. Unlike the other jumps it
// does not wait for a surface to be found: after a flight of fixed length it takes over next_wall
// and next_face itself. target_dir must hold the up direction wanted there.
void mv18(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e) {
  const NJS_VECTOR goal{e.target_dir[0], e.target_dir[1], e.target_dir[2]};
  switch (w->mode3) {
    case 0:
      w->flg2 |= 0x1;
      choose_motion(w, 41);
      w->mtn_add = 0x10000;
      w->mode3 = 1;
      return;
    case 1:
      if (whole_frame(w) != 12) return;
      set_vel(e, {0.0f, 3.0f, -0.9f});
      w->flg &= ~kWallPushes;
      e.wall = -1;
      w->mode3 = 2;
      return;
    case 2:
      turn_up_toward(e, goal, 0.125f);
      if (w->frm_no != 0) return;
      choose_motion(w, 48);
      w->ct0 = 9;
      w->mode3 = 3;
      return;
    case 3:
      turn_up_toward(e, goal, 0.125f);
      if (!count_down(w)) {
        air_step(w, e);
        return;
      }
      e.wall = e.next_wall;
      e.face = e.next_face;
      gkEne03_SetWallMatrix(e.matrix, e.face);
      choose_motion(w, 49, 3);
      w->mtn_add = 0x10000;
      w->ct0 = gkEne03_FrameNum(w, 49) - 2;
      w->mode3 = 4;
      return;
    case 4:
      if (!count_down(w)) return;
      // Undoes what to_climb_point set: the body's climbing flag and the group's, which frees the
      // others to drop again.
      w->flg = (w->flg | 0x30u) & ~kClimbing;
      if (ORVEK_EN03_GROUP* g = group(w)) g->flags &= ~kEn03GroupClimbing;
      e.climb_wait = 20;
      end_state(w, 3, true);
      return;
    default: report(w, "gkEne03_MV18: mode3 ausserhalb"); return;
  }
}

// The leap's judgement: whether the player is within reach and sight.
bool leap_reaches(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e, const Player& p) {
  // The tests run from cheap to costly, with the line check last. Type 1 reaches 20 units within
  // about 30 degrees to each side, type 0 only 10 units but within 50. The heights must agree to
  // 0.01, so a player on another level is not grabbed.
  const bool t1 = (w->type & 1) != 0;
  if (in_safe_area(p)) return false;
  if (!(hdist(w->px, w->pz, p.px, p.pz) < (t1 ? 20.0f : 10.0f))) return false;
  if (!gkEne_CheckDirRange(w, p.px, p.pz, t1 ? 5461 : 9102)) return false;
  if (!(std::fabs(w->py - p.py) < 0.01f)) return false;
  NJS_VECTOR root{};
  if (!gkEne03_GetPartsPos(w, e.matrix, kRootList, &root)) return false;
  const NJS_VECTOR at{p.px, p.py + 10.0f, p.pz};
  return gkEne03_LineHit(w, &root, &at) == 0;
}

void mv19(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e) {
  const bool t1 = (w->type & 1) != 0;
  switch (w->mode3) {
    case 0:
      choose_motion(w, t1 ? 43 : 28);
      w->mtn_add = 0x10000;
      // The small wall radius lets the body come close to the player. The miss path sets it back
      // to 6; after a grab this function leaves it at 0.1.
      w->wall_r = 0.1f;
      w->mode3 = 1;
      return;
    case 1: {
      const RootTable t = leap_table(w->type);
      gkEne03_AddNullTrans(w, e.matrix, t.rows, t.count);
      if (w->frm_no != 0) return;
      // The direction test in leap_reaches gets the work but not the matrix, so the heading has to
      // be written to ay first.
      w->ay = heading(e);
      Player p{};
      if (!read_player(w, p)) return;
      if (leap_reaches(w, e, p)) {
        set_modes(w, 2, 0, t1 ? 1 : 0, 0);
        gkEne03_Nage(w);
        return;
      }
      choose_motion(w, t1 ? 45 : 29);
      // Type 1's miss is flown without a surface; phase 2 looks the wall up again when the motion
      // has ended.
      if (t1) e.wall = -1;
      w->mode3 = 2;
      return;
    }
    case 2: {
      const RootTable t = recover_table(w->type);
      gkEne03_AddNullTrans(w, e.matrix, t.rows, t.count);
      ease_ar(w);
      if (w->frm_no != 0) return;
      choose_motion(w, 0);
      w->wall_r = 6.0f;
      if (t1) e.wall = gkEne03_GetWall(w, e.matrix);
      end_state(w, 0, true);
      return;
    }
    default: report(w, "gkEne03_MV19: mode3 ausserhalb"); return;
  }
}

// The wall record of wall `index`; false after a report.
bool read_wall(ORVEK_ENEMY_WORK* w, std::int32_t index, orvek::CompactWall& wall) {
  const auto refresh = orvek_shared_service(&ORVEK_ZONZON_SERVICES::wall_cache_refresh);
  const auto read = orvek_shared_service(&ORVEK_ZONZON_SERVICES::wall_cache_read);
  // The order matters: a missing service or a negative index is reported without touching the
  // cache, and the refresh runs before the read so that the record is current.
  if (!refresh || !read || index < 0 || (refresh(), !read(index, &wall))) {
    report(w, "((ATR_WORK*)EXP0_I(96)) (en03)");
    return false;
  }
  return true;
}

bool room_height(ORVEK_ENEMY_WORK* w, float& h) {
  const auto height = orvek_shared_service(&ORVEK_ZONZON_SERVICES::default_wall_height);
  if (!height) {
    report(w, "rom->h (en03)");
    return false;
  }
  h = height();
  return true;
}

}  // namespace
}  // namespace en03

// Height of the surface a body lands on. Shape 7 is flat, its top is y itself; others add their
// height, where 0 stands for the room's height: y = 0, height 0 in a room of 30 gives 30. On
// false, top is not written.
bool gkEne03_WallTop(ORVEK_ENEMY_WORK* w, std::int32_t index, float* top) {
  using namespace en03;
  orvek::CompactWall wall{};
  if (!read_wall(w, index, wall)) return false;
  if (wall.shape == 7) {
    *top = wall.y;
    return true;
  }
  float h = wall.height;
  if (h == 0.0f && !room_height(w, h)) return false;
  *top = wall.y + h;
  return true;
}

// Sets only the coordinate across the new face and leaves the other two alone. Shape 0 is stood on
// at y + height and hung from at y; the other shapes are the reverse. On the sides, a wall with x
// = 100 and width 40 puts face 2 at 140 and face 4 at 100.
bool gkEne03_ClimbCoordinate(ORVEK_ENEMY_WORK* w, std::int32_t index, std::int32_t next_face, const char* outside) {
  using namespace en03;
  orvek::CompactWall wall{};
  if (!read_wall(w, index, wall)) return false;
  float h = wall.height;
  switch (next_face) {
    case 0:
      if (wall.shape != 0) {
        w->py = wall.y;
      } else {
        if (h == 0.0f && !room_height(w, h)) return false;
        w->py = wall.y + h;
      }
      break;
    case 1:
      if (wall.shape != 0) {
        if (h == 0.0f && !room_height(w, h)) return false;
        w->py = wall.y + h;
      } else {
        w->py = wall.y;
      }
      break;
    case 2: w->px = wall.x + wall.width; break;
    case 3: w->pz = wall.z; break;
    case 4: w->px = wall.x; break;
    case 5: w->pz = wall.z + wall.depth; break;
    default: report(w, outside); break;
  }
  return true;
}

std::int32_t gkEne03_LineHit(ORVEK_ENEMY_WORK* w, const orvek::NJS_VECTOR* from, const orvek::NJS_VECTOR* to) {
  using namespace en03;
  const auto line = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine);
  if (!line) {
    report(w, "gkCollisionCheckLine (en03)");
    return 0;
  }
  // The check takes a writable end point, so it gets a copy and the caller's point stays as it
  // was. An answer of 0 means a clear line.
  NJS_VECTOR end = *to, normal{};
  return line(1, from, &end, &normal, 0, 0, nullptr, nullptr);
}

// Stores the full angle to the player, then tests the cone and the line of sight. The line starts
// 5 units along the body's up axis, so on a ceiling it begins below the body and not inside the
// surface.
void gkEne03_LookPlayer(ORVEK_ENEMY_WORK* w, std::int32_t half_angle) {
  using namespace en03;
  ORVEK_EN03_EXP* e = ext(w);
  Player p{};
  if (!read_player(w, p)) return;
  const NJS_VECTOR at{p.px, p.py, p.pz};
  e->angle = gkEne03_GetTurnAngle(w, e->matrix, &at, 0x8000);
  bool seen = false;
  if (std::abs(e->angle) <= half_angle) {
    const auto line = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine);
    if (!line) {
      report(w, "gkCollisionCheckLine2 (en03)");
    } else {
      const NJS_VECTOR from{w->px + 5.0f * e->matrix[4], w->py + 5.0f * e->matrix[5], w->pz + 5.0f * e->matrix[6]};
      NJS_VECTOR to{p.px, p.py + 10.0f, p.pz}, normal{};
      seen = line(2, &from, &to, &normal, 0x4400, -1, nullptr, nullptr) == 0;
    }
  }
  // seen is 1 only while the player is really in sight. After that it counts up from 2 and falls
  // to 0 on the 90th tick without sight. Tests for 1 thus react at once, while tests for 0 see the
  // loss only after those 90 ticks.
  if (seen) {
    e->seen = 1;
  } else if (e->seen != 0) {
    e->seen = static_cast<std::uint8_t>(e->seen + 1);
    if (e->seen > 90) e->seen = 0;
  }
}

std::int32_t gkEne03_CheckDrop(ORVEK_ENEMY_WORK* w) {
  using namespace en03;
  ORVEK_EN03_EXP* e = ext(w);
  if (const ORVEK_EN03_GROUP* g = group(w); g && (g->flags & (kEn03GroupDropping | kEn03GroupClimbing))) return 0;
  NJS_VECTOR key{};
  // The landing point is where motion 13 leaves the root on its last frame, turned by the body's
  // matrix. Player and other crawlers are measured against that point, not against the present
  // position.
  if (!gkEne03_MotionRoot(w, 13, gkEne03_FrameNum(w, 13) - 1, &key)) return 0;
  NJS_VECTOR turned{};
  orvek::transform_vector(e->matrix, key, turned);
  NJS_VECTOR landing{w->px + turned.x, w->py + turned.y, w->pz + turned.z};
  Player p{};
  if (!read_player(w, p)) return 0;
  if (hdist(landing.x, landing.z, p.px, p.pz) < 5.0f) return 0;
  if (crawler_near(w, landing, std::sqrt(10.0f), true)) return 0;
  const auto ground = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::ground_position);
  if (!ground) {
    report(w, "gkGetGroundPosition (en03)");
    return 1;
  }
  const float floor = ground(&landing);
  const auto wall = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::wall_in_way);
  if (!wall) {
    report(w, "gkCheckWallType (en03)");
    return 1;
  }
  const NJS_VECTOR on{landing.x, floor, landing.z};
  // Looks for a wall in the column under the landing point, from the floor to 10 below the body:
  // with py = 40 and the floor at 0, a height of 30.
  return wall(&on, 0, 5.0f, w->py - floor - 10.0f) ? 0 : 1;
}

// Tests whether a jump can be made from here, for mv14 on the floor and mv15 on a wall. On the
// floor, five points up to 20 units ahead must be free; from a wall, the point 10 units out is
// brought down to the ground, and it and the line to it must be clear.
std::int32_t gkEne03_CheckClimb(ORVEK_ENEMY_WORK* w) {
  using namespace en03;
  ORVEK_EN03_EXP* e = ext(w);
  const auto wall = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::wall_in_way);
  NJS_VECTOR candidate{};
  if (e->face == 0) {
    if (!wall) {
      report(w, "gkCheckWallType (en03)");
      return 0;
    }
    for (float d : {4.0f, 8.0f, 12.0f, 16.0f, 20.0f}) {
      const NJS_VECTOR probe{w->px - d * e->matrix[8], w->py, w->pz - d * e->matrix[10]};
      if (wall(&probe, 0, 5.0f, 15.0f)) return 0;
    }
    candidate = {w->px - 20.0f * e->matrix[8], w->py - 20.0f * e->matrix[9], w->pz - 20.0f * e->matrix[10]};
  } else {
    const auto ground = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::ground_position);
    if (!ground) {
      report(w, "gkGetGroundPosition (en03)");
      return 1;
    }
    if (!wall) {
      report(w, "gkCheckWallType (en03)");
      return 1;
    }
    NJS_VECTOR point{w->px + 10.0f * e->matrix[4], w->py + 10.0f * e->matrix[5], w->pz + 10.0f * e->matrix[6]};
    point.y = ground(&point);
    if (wall(&point, 0, 5.0f, 10.0f)) return 0;
    const NJS_VECTOR from{w->px, w->py + 1.0f, w->pz}, to{point.x, point.y + 1.0f, point.z};
    if (gkEne03_LineHit(w, &from, &to)) return 0;
    candidate = {point.x, point.y + 1.0f, point.z};
  }
  Player p{};
  if (!read_player(w, p)) return 0;
  // Refuses a landing on the player, taken as a column 18 high widened by wall_r: with wall_r = 6
  // and py = 0, heights between -6 and 24 within 10 units sideways are refused.
  if (candidate.y > p.py - w->wall_r && candidate.y < p.py + 18.0f + w->wall_r &&
      hdist(candidate.x, candidate.z, p.px, p.pz) < 10.0f)
    return 0;
  return crawler_near(w, candidate, 10.0f, false) ? 0 : 1;
}

void gkEne03_Acid(ORVEK_ENEMY_WORK* w, std::int32_t kind) {
  using namespace en03;
  ORVEK_EN03_EXP* e = ext(w);
  const auto joint = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
  float a[16], b[16];
  if (!joint || !joint(w, 36, a) || !joint(w, 35, b)) {
    report(w, "mlwP->owP[n].mtx (en03)");
    return;
  }
  // The mouth is the midpoint between the positions of joints 36 and 35, elements 12 to 14 being a
  // matrix's translation.
  const NJS_VECTOR mouth{(a[12] + b[12]) * 0.5f, (a[13] + b[13]) * 0.5f, (a[14] + b[14]) * 0.5f};
  const float r2x = e->matrix[8], r2z = e->matrix[10];
  // Kind 1 throws the acid steeply up and only slightly forward. Kind 0 throws it forward, with a
  // small lift only when the body is on the floor.
  const NJS_VECTOR base = kind == 1 ? NJS_VECTOR{-0.5f * r2x, 2.5f, -0.5f * r2z}
                          : e->face == 0 ? NJS_VECTOR{-2.5f * r2x, 0.5f, -2.5f * r2z}
                                         : NJS_VECTOR{-2.5f * r2x, 0.0f, -2.5f * r2z};
  const auto start = module_slot<EffectStart>(5);
  const auto position = module_slot<EffectPos>(9);
  const auto fields = orvek_shared_service(&ORVEK_ZONZON_SERVICES::effect_slot_write);
  const auto texture = orvek_shared_service(&ORVEK_ZONZON_SERVICES::model_row_texture_list);
  for (int drop = 0; drop < 8; ++drop) {
    float u = 0;
    if (!draw(w, u)) return;
    const float s = u + 0.5f;
    if (!start) {
      report(w, "gkSetEffectTb (en03 Acid)");
      return;
    }
    const NJS_VECTOR size{s, s, s};
    const std::int32_t slot = start(256, kind == 1 ? 5 : 1, 1, &mouth, &size);
    // No free effect slot only costs this drop; the loop goes on with the next. Such a drop uses
    // one random draw instead of four, so the later drops get other values.
    if (slot < 0) continue;
    float r[16];
    orvek::matrix_unit(r);
    if (!draw(w, u)) return;
    // Spreads the drops by about 5 degrees to either side, and the next turn tilts them by up to
    // 10.
    orvek::matrix_rotate_y(r, static_cast<std::int32_t>(u * 1820.0f - 910.0f));
    if (!draw(w, u)) return;
    orvek::matrix_rotate_x(r, static_cast<std::int32_t>(u * 1820.0f));
    NJS_VECTOR v{};
    orvek::transform_vector(r, base, v);
    if (!fields) {
      report(w, "eff[eno] (en03 Acid)");
      return;
    }
    ORVEK_EFFECT_FIELDS f{};
    f.mask = 0xF;
    f.flags = 0x20;
    f.texture_list = texture ? texture(w, 1) : nullptr;
    f.variant = 1;
    f.direction[0] = v.x, f.direction[1] = v.y, f.direction[2] = v.z;
    fields(slot, &f);
    if (!draw(w, u)) return;
    // Each drop starts a random part of one step along its path, so the drops of one tick form a
    // stream instead of a single clump.
    NJS_VECTOR at{mouth.x + u * v.x, mouth.y + u * v.y, mouth.z + u * v.z};
    if (!position || !position(slot, &at, 1)) {
      report(w, "eff[eno].px (en03 Acid)");
      return;
    }
  }
}

void gkEne03_BR00(ORVEK_ENEMY_WORK* w) {
  using namespace en03;
  ORVEK_EN03_EXP* e = ext(w);
  Player p{};
  if (!read_player(w, p)) return;
  e->dist = body_distance(w, p);
  gkEne03_LookPlayer(w, 21845);
  const std::int32_t angle = std::abs(e->angle);
  // A state chosen here can be replaced further down; the last choice of the tick wins.
  if (e->seen == 0 && w->mode2 != 4 && e->dist < 20.0f) go_state(w, 4);
  if (p.hp < 0) return;
  bool ok = true;
  if (e->face == 0) {
    if (e->seen == 1 && e->dist > 12.0f && w->mode2 != 3) w->mode0 = 1, w->mode2 = 3, w->mode3 = 0;
    if (!may_attack(p) || (p.flg & 0x4) || (w->flg & kHit)) return;
    ORVEK_EN03_GROUP* g = group(w);
    // The pause between grabs belongs to the group, so one crawler's leap holds back the others
    // for 60 to 89 counts. It is tested before attack_wait, so the pause after a spit does not
    // delay a leap.
    if (!in_safe_area(p) && g && g->grab_wait == 0 && e->dist < 20.0f && angle < 5461 &&
        std::fabs(w->py - p.py) < 0.01f) {
      go_state(w, 19);
      g->grab_wait = draw_mod(w, 30, ok) + 60;
      return;
    }
    if (e->attack_wait > 0) {
      --e->attack_wait;
      return;
    }
    if (e->dist < 25.0f && angle < 3640) {
      go_state(w, 9);
      e->attack_wait = draw_mod(w, 90, ok) + 60;
    }
  } else if (e->face == 1) {
    const float d = hdist(w->px, w->pz, p.px, p.pz);
    // The player must be behind, more than a quarter turn away, as mv11 turns the body half round
    // on the way down. The spit below needs an angle under 3640, so it cannot replace a drop
    // chosen here.
    if (w->py > p.py && d < 40.0f && angle > 16384 && gkEne03_CheckDrop(w)) go_state(w, 11);
    if (e->attack_wait > 0) {
      --e->attack_wait;
      return;
    }
    if (!(w->py > p.py)) return;
    if (d < 25.0f && angle < 3640) {
      go_state(w, 9);
      e->attack_wait = draw_mod(w, 90, ok) + 60;
    }
  } else if (e->seen == 1 && e->dist > 12.0f && w->mode2 != 3) {
    w->mode0 = 1, w->mode2 = 3, w->mode3 = 0;
  }
}

void gkEne03_BR01(ORVEK_ENEMY_WORK* w) {
  using namespace en03;
  ORVEK_EN03_EXP* e = ext(w);
  Player p{};
  if (!read_player(w, p)) return;
  // The distance is measured in the plane of the surface the body is on: x and z on floor and
  // ceiling, y and z on faces 2 and 4, x and y on 3 and 5.
  switch (e->face) {
    case 0:
    case 1: e->dist = hdist(w->px, w->pz, p.px, p.pz); break;
    case 2:
    case 4: e->dist = hdist(w->py, w->pz, p.py, p.pz); break;
    case 3:
    case 5: e->dist = hdist(w->px, w->py, p.px, p.py); break;
    default: report(w, "gkEne03_BR01: EXP0_C(105) ausserhalb"); break;
  }
  gkEne03_LookPlayer(w, 21845);
  const std::int32_t angle = std::abs(e->angle);
  if (p.hp < 0) return;
  if (e->seen == 1) {
    if (e->dist > 12.0f && w->mode2 != 3) w->mode0 = 1, w->mode2 = 3, w->mode3 = 0;
    // Comes after the chase on purpose of order: at a distance of 15 and an angle of 5000 both
    // conditions hold, and the turn (4) replaces the chase (3).
    if (w->mode2 != 4 && e->dist < 20.0f && angle > 3640) go_state(w, 4);
  }
  bool ok = true;
  if (e->face == 0) {
    if (e->seen == 1 && e->dist > 20.0f && gkEne03_CheckClimb(w)) go_state(w, 14);
    if (!may_attack(p) || (p.flg & 0x4) || (w->flg & kHit)) return;
    // For type 1 the spit is the answer to a player in such an area, where the grab is ruled out;
    // elsewhere on the floor it leaps.
    if (in_safe_area(p)) {
      if (e->attack_wait > 0) {
        --e->attack_wait;
        return;
      }
      if (e->dist < 25.0f && angle < 3640) {
        go_state(w, 9);
        e->attack_wait = 20;
      }
      return;
    }
    ORVEK_EN03_GROUP* g = group(w);
    // The leap starts within 30 units but is judged within 20 by leap_reaches, after mv19 has
    // carried the body forward.
    if (g && g->grab_wait == 0 && e->dist < 30.0f && angle <= 7280 && std::fabs(w->py - p.py) < 0.01f) {
      go_state(w, 19);
      g->grab_wait = draw_mod(w, 30, ok) + 60;
    }
  } else if (e->face == 1) {
    if (w->py > p.py && e->dist < 40.0f && gkEne03_CheckDrop(w)) go_state(w, 11);
  } else if (e->seen == 1 && e->matrix[9] > 0.0f && gkEne03_CheckClimb(w)) {
    go_state(w, 15);
  }
}

// Needs a work with its extension, which gkEne03_Move checks beforehand. States 12 and 13 do
// nothing and do not end by themselves.
void gkEne03_MoveState(ORVEK_ENEMY_WORK* w, std::int32_t n) {
  using namespace en03;
  ORVEK_EN03_EXP& e = *ext(w);
  switch (n) {
    case 0: mv00(w); break;
    case 1: walk_state(w, e, 1); break;
    case 2: mv02(w, e); break;
    case 3: walk_state(w, e, 3); break;
    case 4: mv04(w, e); break;
    case 5: climb_edge(w, e, true); break;
    case 6: to_climb_point(w, e, false); break;
    case 7: climb_edge(w, e, false); break;
    case 8: to_climb_point(w, e, true); break;
    case 9: spit(w, false); break;
    case 10: spit(w, true); break;
    case 11: mv11(w, e); break;
    case 12:
    case 13: break;
    case 14: mv14(w, e); break;
    case 15: mv15(w, e); break;
    case 16: mv16(w, e); break;
    case 17: walk_state(w, e, 17); break;
    case 18: mv18(w, e); break;
    case 19: mv19(w, e); break;
    default: report(w, "gkEne03_MoveMode2[mode2]"); break;
  }
}

// One tick: the brain chooses, damage is checked, then the state runs. mode0 is tested last, so a
// state the brain has just chosen starts in the same tick.
void gkEne03_Move(ORVEK_ENEMY_WORK* w) {
  using namespace en03;
  ORVEK_EN03_EXP* e = ext(w);
  if (!e) return;
  if (w->mode1 == 1) {
    if (w->flg & kSpitter) {
      Player p{};
      if (read_player(w, p)) {
        e->dist = body_distance(w, p);
        gkEne03_LookPlayer(w, 21845);
        // The spitter counts the player as seen whatever the sight test found; it uses that call
        // for the angle. Its flag is tested before the type, so neither brain function runs for
        // it.
        e->seen = 1;
        if (e->attack_wait > 0) {
          --e->attack_wait;
        } else if (e->dist < 25.0f && std::abs(e->angle) < 3640) {
          go_state(w, 10);
          std::int32_t r = 0;
          if (draw_int(w, r)) e->attack_wait = static_cast<std::int32_t>(static_cast<std::uint32_t>(r) % 90u) + 60;
        }
      }
    } else if (w->type == 0) {
      gkEne03_BR00(w);
    } else if (w->type == 1) {
      gkEne03_BR01(w);
    } else {
      report(w, "gkEne03_BrainType[epw->type]");
    }
  }
  if ((w->flg & (kHit | kDying)) == kHit) gkEne03_DamageCheck(w);
  if (w->mode0 == 1) gkEne03_MoveState(w, w->mode2);
}
