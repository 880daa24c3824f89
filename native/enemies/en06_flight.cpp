// Family 06 in flight: resting on a wall, taking off, wandering, closing in,
// pulling away after a grab and settling on a wall spot, with the wall and
// fellow avoidance, the scale dust and the shadow's easing.
#include <cstring>

#include "enemies/en06.h"
#include "enemies/en06_support.h"
#include "enemies/zonzon_sound.h"

namespace en06 {
namespace {

// Runs one work through rest, take-off, flight and landing. Each state sets itself up while mode3
// is 0, then eases angles and position tick by tick and hands over by writing mode1 and mode2 with
// mode3 back at 0. The states share the exp0 record, the goals dir_ay and tgt_y, and the counters
// ct0 to ct3, whose meaning changes from state to state. Wander and approach steer through the
// wall check; once its time is up, wander also searches for a wall spot, which the landing state
// then slides to. A setup that cannot read the player leaves mode3 at 0, so it runs again on the
// next call.
constexpr std::uint8_t kLandingChain[] = {0, 255};

// trunc(a + x) for an angle word and a float offset.
std::int32_t angle_plus(std::int32_t a, float x) { return float_word(static_cast<float>(a) + x); }

// The heading toward the player.
std::int32_t toward(const ORVEK_ENEMY_WORK* w, const Player& p) { return gkEne_GetVectorAngle(w->px - p.px, w->pz - p.pz); }

// A blocked side probe: the line down (or up) from the centre, else from
// there ahead; the wall it met.
bool side_blocked(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& c, float dy, ORVEK_WALL& wall) {
  // The second line starts at the far end of the first and slants to the point 10 ahead at centre
  // height, so an edge in front counts as well as a surface straight below or above. Without the
  // line service both tests count as unblocked.
  NJS_VECTOR n{};
  bool hit = false;
  const NJS_VECTOR side{c.x, c.y + dy, c.z};
  NJS_VECTOR to = side;
  line(w, c, to, n, &wall, hit);
  if (hit) return true;
  to = add(c, ahead(w->ay, 10.0f));
  line(w, side, to, n, &wall, hit);
  return hit;
}

// The flight states' first steps shared by wander and approach.
void flight_setup(ORVEK_ENEMY_WORK* w) {
  // Motion 0 is restarted only when another one is playing, so passing between wander and approach
  // does not make the wings jump back to frame 0.
  if (w->mtn_no != 0) start_motion(w, 0, 5);
  w->spd = 1.0f;
  w->flg = (w->flg | kFlying) & ~(kAvoiding | kRootTurn | kRootHeight);
}

}  // namespace

// While the player's flag 0x4 is set the timer is held at 60 to 89. Otherwise it runs down and a
// puff leaves on each tick from -1 to -6, six in a row, before the next pause of 30 to 59.
void dust_step(ORVEK_ENEMY_WORK* w, const Player& p) {
  ORVEK_EN06* e = ext(w);
  if (p.flg & 0x4) {
    e->dust_timer = 60 + rnd_int(w, 30.0f);
    return;
  }
  e->dust_timer = wrap32(std::int64_t{e->dust_timer} - 1);
  if (e->dust_timer < 0) gkEne06_Rinpun(w, 1, 0);
  if (e->dust_timer < -5) e->dust_timer = 30 + rnd_int(w, 30.0f);
}

// Callers count n down to 1, which makes the steps equal and the last one land on the goal: from 1
// to 4 with n = 8 the first step gives 1.375. With n = 0 the value is written back unchanged.
void shadow_step(ORVEK_ENEMY_WORK* w, float goal, std::int32_t n) {
  constexpr const char* kText = "((GK_PWORK*)EXP0_I(0x84))->sy (en06)";
  ORVEK_EN06* e = ext(w);
  const auto scale = module_slot<ShadowScale>(6);
  std::int32_t word = 0;
  if (!scale || e->shadow < 0 || !scale(e->shadow, &word, 0)) {
    report(w, kText);
    report(w, kText);
    return;
  }
  float v = 0;
  // The service passes the scale as a 32-bit word holding the float's bits, so it is copied
  // bitwise and not converted.
  std::memcpy(&v, &word, sizeof v);
  if (n != 0) v += (goal - v) / static_cast<float>(n);
  std::memcpy(&word, &v, sizeof v);
  if (!scale(e->shadow, &word, 1)) report(w, kText);
}

void climb(ORVEK_ENEMY_WORK* w, std::int32_t rising, std::int32_t falling, std::int32_t div) {
  ORVEK_EN06* e = ext(w);
  // The velocity carries over between ticks and gains a tenth of the height error: 2 below the
  // goal adds 0.2, while 10 below would add 1.0 and is cut to 0.4. States set vy to 0 at setup so
  // that no old speed leaks in.
  e->vy = std::clamp(e->vy + (tgt_y(*w) - w->py) * 0.1f, -0.4f, 0.4f);
  w->py += e->vy;
  w->ax = eased(w->ax, e->vy > 0 ? rising : falling, div);
}

}  // namespace en06


void gkEne06_Rinpun(ORVEK_ENEMY_WORK* w, std::int32_t n, std::int32_t variant) {
  using namespace en06;
  if (!w || n < 1) return;
  const float s = 0.6f + 0.4f * rnd(w);
  // The angle lies between 100 and 260 degrees from the heading, centred on the half turn, so the
  // puff appears behind the work, up to 8 away and within 4 of its height.
  const std::int32_t g = add_angle(w->ay, 18204 + rnd_int(w, 29127.0f));
  const float d = 8.0f * rnd(w);
  const NJS_VECTOR at{w->px - sin_a(g) * d, w->py + 8.0f * rnd(w) - 4.0f, w->pz - cos_a(g) * d};
  const NJS_VECTOR scale{s, s, 1.0f};
  const auto effect = module_slot<EffectTb>(7);
  if (!effect) {
    report(w, "gkSetEffectTb (en06 Rinpun)");
    return;
  }
  const std::int32_t index = effect(260, 1, variant, &at, &scale, g);
  if (index == -1) return;
  if (const auto texture = module_slot<EffectTexture>(8))
    texture(index, w, 1, 1);
  else
    report(w, "eff[eno].txp[0] = epw->mdl[1].texP (en06)");
}

void gkEne06_MV00(ORVEK_ENEMY_WORK* w) {
  using namespace en06;
  if (!w || !w->exp0) return;
  if (w->mode3 == 0) {
    w->mtn_no = 4;
    const std::int32_t f = frames(w, 4);
    w->hokan_count = 0;
    // frm_no keeps the whole frame in its upper 16 bits, so the factor 32768 starts the motion
    // somewhere in its first half: 40 frames and a draw of 0.5 give frame 10.
    w->frm_no = float_word(rnd(w) * 32768.0f * static_cast<float>(f));
    w->flg = (w->flg | 0x180000u) & ~kFlying;
    const float r = rnd(w);
    // About four rests in five last 30 to 59 ticks, the others 120 to 209.
    w->ct0 = r < 0.8f ? 30 + rnd_int(w, 30.0f) : 120 + rnd_int(w, 90.0f);
    w->mode3 = 1;
  }
  w->ax = eased(w->ax, 0, 8);
  if (count_down(w->ct0)) set_moves(w, 0, 1, 0);
}

void gkEne06_MV01(ORVEK_ENEMY_WORK* w) {
  using namespace en06;
  if (!w || !w->exp0) return;
  ORVEK_EN06* e = ext(w);
  if (w->mode3 == 0) {
    start_motion(w, 0, 5);
    ar(w) = 0.1f;
    e->ar_goal = 5.0f;
    w->flg |= 0x580000u;
    w->ct1 = rnd(w) > 0.5f ? 1 : 0;
    w->spd = 1.0f;
    w->ct0 = 14;
    // The take-off heads a quarter turn to the side drawn in ct1.
    dir_ay(w) = add_angle(w->ay, w->ct1 == 1 ? 0x4000 : -0x4000);
    w->ct2 = 8;
    w->mode3 = 1;
    return;
  }
  if (w->ct0 > 0) {
    // Dividing by the ticks left gives equal steps that end exactly on the goal: 16384 over 14
    // ticks is about 1170 a tick. The position moves along the goal heading from the start, not
    // along the turning body.
    w->ay = eased(w->ay, dir_ay(w), w->ct0);
    w->px -= sin_a(dir_ay(w)) * w->spd;
    w->pz -= cos_a(dir_ay(w)) * w->spd;
    --w->ct0;
  }
  if (w->ct0 == 0) {
    w->mtn_no = 0;
    w->frm_no = 0;
    set_moves(w, 1, 2, 0);
  }
  Player p{};
  if (read_player(w, p, "plp (en06 MV01)")) dust_step(w, p);
  if (w->ct2 > 0) {
    shadow_step(w, 4.0f, w->ct2);
    --w->ct2;
  }
}

void gkEne06_MV02(ORVEK_ENEMY_WORK* w) {
  using namespace en06;
  if (!w || !w->exp0) return;
  ORVEK_EN06* e = ext(w);
  if (w->mode3 == 0) {
    flight_setup(w);
    w->ct0 = 90 + rnd_int(w, 128.0f);
    w->ct2 = 20;
    w->ct1 = rnd(w) > 0.5f ? 1 : -1;
    w->ct3 = 10 + rnd_int(w, 20.0f);
    Player p{};
    if (!read_player(w, p, "plp (en06 MV02)")) return;
    tgt_y(*w) = p.py + 10.0f + 20.0f * rnd(w);
    // The new heading lies within about 20 degrees (3640 units) either side of the present one.
    dir_ay(w) = angle_plus(w->ay, 7281.0f * rnd(w) - 3640.0f);
    e->vy = 0;
    w->mode3 = 1;
  }
  climb(w, -3640, -10922, 16);
  add_speed(w);
  bool settle = false;
  if (w->ct0 > 0) {
    --w->ct0;
  } else if (gkEne06_CheckWallSpot(w)) {
    set_moves(w, 1, 8, 0);
    settle = true;
  }
  if (!settle) {
    // kAvoiding stops the easing toward dir_ay after a wall was met, since the old goal could lead
    // straight back to it. It is cleared when ct3 runs out and a new heading is drawn from the
    // current one.
    if (gkEne06_AvoidWall(w, w->ct1))
      w->flg |= kAvoiding;
    else if (!(w->flg & kAvoiding))
      w->ay = eased(w->ay, dir_ay(w), 16);
  }
  Player p{};
  if (!read_player(w, p, "plp (en06 MV02)")) return;
  if (count_down(w->ct3)) {
    tgt_y(*w) = p.py + 15.0f + 10.0f * rnd(w);
    dir_ay(w) = angle_plus(w->ay, 7281.0f * rnd(w) - 3640.0f);
    w->flg &= ~kAvoiding;
    w->ct3 = 20 + rnd_int(w, 10.0f);
  }
  if (count_down(w->ct2)) {
    play(w, 74497);
    w->ct2 = 20 + rnd_int(w, 5.0f);
  }
  dust_step(w, p);
}

void gkEne06_MV03(ORVEK_ENEMY_WORK* w) {
  using namespace en06;
  if (!w || !w->exp0) return;
  ORVEK_EN06* e = ext(w);
  if (w->mode3 == 0) {
    flight_setup(w);
    w->ct0 = 20 + rnd_int(w, 63.0f);
    w->ct2 = 20;
    w->ct1 = rnd(w) > 0.5f ? 1 : -1;
    w->ct3 = 10 + rnd_int(w, 20.0f);
    Player p{};
    if (!read_player(w, p, "plp (en06 MV03)")) return;
    tgt_y(*w) = p.py + 15.0f + 10.0f * rnd(w);
    dir_ay(w) = toward(w, p);
    e->vy = 0;
    w->mode3 = 1;
  }
  climb(w, 0, -3640, 8);
  add_speed(w);
  // The hand-over does not end the tick: steering, timers and dust below still run.
  if (count_down(w->ct0)) set_moves(w, 1, 2, 0);
  if (gkEne06_AvoidWall(w, w->ct1))
    w->flg |= kAvoiding;
  else if (!(w->flg & kAvoiding))
    w->ay = eased(w->ay, dir_ay(w), 16);
  Player p{};
  if (!read_player(w, p, "plp (en06 MV03)")) return;
  if (count_down(w->ct3)) {
    tgt_y(*w) = p.py + 10.0f + 10.0f * rnd(w);
    // Approach aims at the player with up to about 20 degrees of error, redrawn whenever ct3 runs
    // out.
    dir_ay(w) = add_angle(toward(w, p), float_word(7281.0f * rnd(w) - 3640.0f));
    w->flg &= ~kAvoiding;
    w->ct3 = 20 + rnd_int(w, 10.0f);
  }
  if (count_down(w->ct2)) {
    play(w, 74497);
    w->ct2 = 20;
  }
  dust_step(w, p);
}

void gkEne06_MV05(ORVEK_ENEMY_WORK* w) {
  using namespace en06;
  if (!w || !w->exp0) return;
  ORVEK_EN06* e = ext(w);
  if (w->mode3 == 0) {
    start_motion(w, 0, 10);
    w->flg |= 0x50u;
    w->spd = 1.0f;
    w->car = 0.1f;
    e->car_goal = 3.0f;
    ar(w) = 0.1f;
    e->ar_goal = 5.0f;
    w->ct0 = 14 + rnd_int(w, 8.0f);
    // A difference of 0x8000 reads as -0x8000 in signed 16 bits, so the half turn goes the
    // negative way throughout.
    dir_ay(w) = add_angle(w->ay, 0x8000);
    Player p{};
    if (!read_player(w, p, "plp (en06 MV05)")) return;
    tgt_y(*w) = p.py + 15.0f + 20.0f * rnd(w);
    e->vy = 0;
    w->mode3 = 1;
  }
  climb(w, 0, -3640, 8);
  if (w->ct0 == 0) {
    w->car = 3.0f;
    set_moves(w, 0, 2, 0);
    w->ax = 0;
    return;
  }
  w->ay = eased(w->ay, dir_ay(w), w->ct0);
  w->px -= sin_a(dir_ay(w)) * w->spd;
  w->pz -= cos_a(dir_ay(w)) * w->spd;
  w->ct0 = wrap32(std::int64_t{w->ct0} - 1);
}

void gkEne06_MV08(ORVEK_ENEMY_WORK* w) {
  using namespace en06;
  if (!w || !w->exp0) return;
  ORVEK_EN06* e = ext(w);
  if (w->mode3 == 0) {
    start_motion(w, 3, 5);
    w->flg = (w->flg | 0x180000u) & ~kFlying;
    w->ct0 = frames(w, 3);
    w->ct1 = 8;
    w->mode3 = 1;
  }
  // Each axis covers the remaining distance over the ticks left: 16 away gives 2 a tick and
  // arrives on the eighth.
  if (w->ct1 > 0) {
    const float k = static_cast<float>(w->ct1);
    w->ax = eased(w->ax, 0, w->ct1);
    w->ay = eased(w->ay, dir_ay(w), w->ct1);
    w->px += (e->spot_x - w->px) / k;
    w->pz += (e->spot_z - w->pz) / k;
    shadow_step(w, 2.0f, w->ct1);
    --w->ct1;
  }
  // The motion has ended once the count is used up; the landing waits for
  // the root point, so a chain that cannot be walked keeps the work here.
  if (w->ct0 > 0) {
    --w->ct0;
    return;
  }
  NJS_VECTOR at{};
  if (!gkEne_CalcChainPos(w, kLandingChain, &at)) return;
  set_pos(w, at);
  w->ay = dir_ay(w);
  set_moves(w, 1, 0, 0);
  w->mtn_no = 4;
  w->frm_no = 0;
}

// Looks 10 ahead for a wall to settle on and fills dir_ay and the spot for gkEne06_MV08; a refusal
// leaves them untouched. A fellow within 10 of the probe point makes the place count as taken.
std::int32_t gkEne06_CheckWallSpot(ORVEK_ENEMY_WORK* w) {
  using namespace en06;
  if (!w || !w->exp0) return 0;
  ORVEK_EN06* e = ext(w);
  const NJS_VECTOR from = pos(w);
  const NJS_VECTOR probe = add(from, ahead(w->ay, 10.0f));
  bool crowded = false;
  each_fellow(w, [&](ORVEK_ENEMY_WORK* o) {
    if (length(sub(pos(o), probe)) < 10.0f) crowded = true;
  });
  if (crowded) return 0;
  NJS_VECTOR to = probe, n{};
  ORVEK_WALL wall{};
  bool hit = false;
  if (!line(w, from, to, n, &wall, hit) || !hit) return 0;
  if (wall.flags & 0x8) return 0;
  n = unit(n);
  // A heading h moves along minus sine and cosine, so the angle of the normal makes the work face
  // into the wall. The spot itself lies one unit off the surface.
  dir_ay(w) = gkEne_GetVectorAngle(n.x, n.z);
  e->spot_x = to.x + n.x;
  e->spot_y = to.y + n.y;
  e->spot_z = to.z + n.z;
  return 1;
}

// Returns 1 when it changed the heading or set the height because of a wall, which callers take as
// the sign to stop easing toward dir_ay. The spacing from a fellow does not count. The side, 1 or
// -1, stays fixed for a state, so repeated turns of 10 degrees add up.
std::int32_t gkEne06_AvoidWall(ORVEK_ENEMY_WORK* w, std::int32_t side) {
  using namespace en06;
  if (!w || !w->exp0) return 0;
  ORVEK_ENEMY_WORK* nearest = nullptr;
  float best = 0;
  each_fellow(w, [&](ORVEK_ENEMY_WORK* o) {
    if ((o->flg & kLeader) || (o->flg & kDead)) return;
    const float d = family_steps::hdist(w->px, w->pz, o->px, o->pz);
    if (!nearest || d < best) nearest = o, best = d;
  });
  // The nearest fellow counts at any horizontal distance; only the height gap must be under 8.
  if (nearest && std::fabs(w->py - nearest->py) < 8.0f) tgt_y(*w) += w->py > nearest->py ? 3.0f : -3.0f;
  NJS_VECTOR a{}, b{};
  if (!gkEne06_CalcAtariOffset(w, &a, &b)) return 0;
  const NJS_VECTOR o = add(a, b);
  const NJS_VECTOR c = add(pos(w), o);
  ORVEK_WALL below{}, above{};
  const bool down = side_blocked(w, c, -6.0f, below);
  const bool up = side_blocked(w, c, 6.0f, above);
  const std::int32_t turn = wrap32(std::int64_t{side} * 1820);
  if (down && up) {
    w->ay = add_angle(w->ay, turn);
    return 1;
  }
  std::int32_t result = 0;
  if (down) {
    // The clearance of 6 is meant for the body centre while tgt_y steers the root, hence the minus
    // o.y. A surface at 0 + 20 with o.y = 2 gives 24, which puts the centre at 26.
    tgt_y(*w) = below.y + (below.shape != 7 ? below.height : 0.0f) + 6.0f - o.y;
    result = 1;
  } else if (up) {
    tgt_y(*w) = above.y + (above.shape == 7 ? above.height : 0.0f) - 6.0f - o.y;
    result = 1;
  }
  const auto wall_type = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::wall_in_way);
  if (!wall_type) {
    report(w, "gkCheckWallType (en06)");
    return result;
  }
  NJS_VECTOR probe = add(c, ahead(w->ay, 3.0f));
  probe.y -= 5.0f;
  if (wall_type(&probe, 0, 2.0f, 10.0f)) {
    w->ay = add_angle(w->ay, turn);
    return 1;
  }
  return result;
}

std::int32_t gkEne06_SetLandPos(ORVEK_ENEMY_WORK* w, std::int32_t motion) {
  using namespace en06;
  if (!w) return 0;
  NJS_VECTOR at{};
  // The chain point is taken while the old motion is still set; the lines below replace motion and
  // frame.
  if (!gkEne_CalcChainPos(w, kLandingChain, &at)) return 0;
  w->flg &= ~kRootHeight;
  set_pos(w, at);
  w->mtn_no = motion;
  w->frm_no = 0;
  const auto key = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_root_key);
  NJS_VECTOR k{};
  if (!key || !key(w, motion, 0, &k)) {
    report(w, "mnwP[mtn_no].md2P->p[0] (en06)");
    return 0;
  }
  // Subtracting the new motion's first root key, turned by the heading, leaves the shown root on
  // the chain point: a key height of 5 at point height 20 puts py at 15. If the key cannot be
  // read, motion and position have already changed although 0 is returned.
  set_pos(w, sub(pos(w), turned_y(k, w->ay)));
  return 1;
}
