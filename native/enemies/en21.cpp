// Family 21, the latching biter: its tables, the tick, init, the brain, the
// walking and turning states and the wall check.
#include "enemies/en21.h"

#include <cmath>
#include <cstring>

#include "enemies/en21_support.h"
#include "enemies/zonzon_blood.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_hits.h"
#include "enemies/zonzon_sound.h"

// One entry for each whole frame, 0 to 18, of the walk motion. No entry is above 0, so gait_speed
// stays between 0.25 and 0.5.
const float En21SpdAddTbl[kEn21SpdAddCount] = {-0.2f,  -0.25f, -0.25f, -0.2f,  -0.15f, -0.1f, 0.0f,
                                               -0.1f,  -0.15f, -0.2f,  -0.25f, -0.25f, -0.2f, -0.15f,
                                               -0.1f,  0.0f,   0.0f,   -0.1f,  -0.15f};
const std::uint8_t En21SparkTbl[kEn21SparkCount] = {17, 21, 16, 20, 15, 19, 14, 18, 1, 2, 3, 6, 10, 4, 5, 0};

namespace en21 {
namespace {

// The hit spheres: joint, second joint, radius.
constexpr std::int16_t kCapsules[4][3] = {{1, 4, 10}, {2, 2, 8}, {-1, 2, 3}, {3, 3, 8}};
// The shadow record: bytes 1 and 255, the rest 0.
constexpr std::uint8_t kShadow[8] = {1, 255, 0, 0, 0, 0, 0, 0};

constexpr std::int32_t kWalk = 7;

void event_step(ORVEK_ENEMY_WORK* w) {
  if (const auto event = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_Event))
    event(w);
  else
    report(w, "gkEne_Event(subpl_mv01_tbl)");
}

// Walk timers start at 10 to 19, so only a walk that draws 17, 18 or 19 makes this sound.
void crawl_sound(ORVEK_ENEMY_WORK* w) {
  if (w->ct0 == 17) gkEne21_PlaySE(w, kCrawlSound);
}

// mode1 1 switches the brain on in gkEne21_Move, mode2 1 selects gkEne21_MV01, and mode3 0 makes
// that state draw a new timer.
void to_approach(ORVEK_ENEMY_WORK* w) { set_modes(w, 1, 1, 1, 0); }

// The record's start values, shared by both kinds of init.
void reset_record(ORVEK_ENEMY_WORK* w, const char* text) {
  ORVEK_EN21* e = ext(w);
  if (!e) return report(w, text);
  e->pl_dist = 999.0f;
  e->tgt_x = e->tgt_z = 0.0f;
  e->in_front = e->keep_off = e->biting = 0;
  e->die_mtn = 4;
}

// A mark under joint 0 when r mod 3 is 0.
void maybe_mark(ORVEK_ENEMY_WORK* w) {
  if (rnd_mod(w, 3) == 0) gkEne21_SetMarkEff(w);
}

// A walking state's start: the walk motion, a timer of 10 to 19 and the
// step; the speed when the state sets it only once (negative: none).
bool walk_entry(ORVEK_ENEMY_WORK* w, float speed) {
  // mode3 marks the setup as done, so motion, timer and speed are set once for each entry. States
  // that work out their speed every tick pass -1.
  if (w->mode3 != 0) return false;
  gkEne21_SetWalkMotion(w);
  w->ct0 = rnd_mod(w, 10) + 10;
  w->mode3 = 1;
  if (speed >= 0) w->spd = speed;
  return true;
}

// The end of a walking tick: the crawl at 17 and the timer; true when it ran out.
bool walk_tail(ORVEK_ENEMY_WORK* w, bool sound) {
  // The sound is tested before the timer moves, so a timer that starts at exactly 17 is still
  // heard.
  if (sound) crawl_sound(w);
  return count_down(w->ct0);
}

// The slow walk's speed: the base and the gait's rocking.
void gait_speed(ORVEK_ENEMY_WORK* w) { w->spd = 0.5f + gkEne21_GetSpdAdd(w); }

// The hit check: the damage over the model's objects, blood and the death
// or the loss of hit points.
void hit_check(ORVEK_ENEMY_WORK* w) {
  // gkEne21 clears the hit bit and the damage later in the same tick, so a hit has to be taken
  // here, during the mode routine, or it is lost.
  if (!(w->flg & kHit) || (w->flg & kDead)) return;
  std::int32_t n = 0;
  if (const auto objects = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_channels)) n = objects(w, 0);
  if (n <= 0) {
    report(w, "mnwP->obj_num");
    n = 0;
  }
  // However many objects the service names, no more than 64 entries of dam are read and cleared.
  if (n > 64) n = 64;
  std::int64_t damage = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    damage += w->dam[i];
    w->dam[i] = 0;
  }
  if (damage > 0) {
    const NJS_VECTOR offset{0.0f, 0.4f, 0.0f};
    gkEne_SetBloodSpray(w, 0, 4, &offset);
    gkEne21_PlaySE(w, 0x2302);
  }
  // Only damage above the hit points kills. With hp 50, damage of 50 leaves 0 and the work lives
  // on, while 51 switches to mode0 4.
  if (damage > w->hp) {
    set_modes(w, 4, 0, 0, 0);
  } else {
    // States 1 to 3 overwrite this speed in the same tick through gait_speed. States 0, 4 and 5
    // keep it once their setup is done.
    w->spd = 0.7f;
    w->hp = wrap32(std::int64_t{w->hp} - damage);
  }
}

// The resting state of type 1: init selects it with the brain off, so nothing here moves the work.
void state_7(ORVEK_ENEMY_WORK*) {}
void state_8(ORVEK_ENEMY_WORK* w) { to_approach(w); }

constexpr void (*kMoveMode2[9])(ORVEK_ENEMY_WORK*) = {&gkEne21_MV00, &gkEne21_MV01, &gkEne21_MV02,
                                                      &gkEne21_MV03, &gkEne21_MV04, &gkEne21_MV05,
                                                      &gkEne21_MV06, &state_7,      &state_8};
constexpr void (*kMode0[6])(ORVEK_ENEMY_WORK*) = {&gkEne21_Init,   &gkEne21_Move, &gkEne21_Nage,
                                                  &gkEne21_Damage, &gkEne21_Die,  &event_step};

}  // namespace
}  // namespace en21

void gkEne21(ORVEK_ENEMY_WORK* w) {
  using namespace en21;
  if (!w) return;
  if (w->mode0 < 6)
    kMode0[w->mode0](w);
  else
    report(w, "gkEne21_Mode0");
  // The motion is set after the mode routine, so it uses the motion number and frame chosen in
  // this tick.
  if (const auto motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion))
    motion(w, w->mtn_add, static_cast<std::int32_t>(family_work::mtn_flg(*w)));
  else
    report(w, "gkSetMotion");
  if (w->mode0 == 5 && w->type == 2 && rnd_mod(w, 3) == 0) gkEne21_SetMarkEff(w);
  if (w->flg & kHit) {
    std::memset(w->dam, 0, sizeof w->dam);
    w->flg &= ~kHit;
  }
  // The wall, player and push checks follow the movement and come before gkCalcModel, so the model
  // is built from the position they leave. The event mode skips them.
  if ((w->flg & kCollision) && w->mode0 != 5) {
    if (w->flg & kWallCheck) {
      if (const auto walls = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::work_check_walls))
        walls(w);
      else
        report(w, "gkCheckWall");
    }
    if (w->flg & kPlayerCheck) {
      if (const auto push = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_player_push))
        push(w);
      else
        report(w, "gkCheckPlayer");
    }
    gkEne_PushCheck(w);
  }
  if (const auto model = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel))
    model(w);
  else
    report(w, "gkCalcModel");
  // The bite sphere's two ends are read from joints 1 and 6 once the model has been calculated for
  // this tick. If a joint can't be read, its end keeps the previous position.
  if (w->flg & kBiteSphere) {
    NJS_VECTOR a{}, b{};
    if (joint_at(w, 1, a, "gkEne21:mlwP->owP[1].mtx")) std::memcpy(family_work::wpn_pos0(*w), &a, 12);
    if (joint_at(w, 6, b, "gkEne21:mlwP->owP[6].mtx")) std::memcpy(family_work::wpn_pos1(*w), &b, 12);
    family_work::wpn_r(*w) = 1.2f;
  }
  ORVEK_EN21* e = ext(w);
  if (!e) return report(w, "EXP0-Block (en21.c:143)");
  if (e->biting == 1) gkEne21_PlayerControl(w);
  // While this counter is above 0 the brain starts no fast turn and no bite. It drops by one each
  // tick, whatever the mode.
  if (e->keep_off > 0) --e->keep_off;
}

void gkEne21_Init(ORVEK_ENEMY_WORK* w) {
  using namespace en21;
  if (!w->exp0) {
    if (const auto alloc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::world_alloc))
      w->exp0 = alloc(sizeof(ORVEK_EN21));
    else
      report(w, "gkEne_CallocWork(0x18, 8)");
  }
  // Type 1 is passive: mode1 0 keeps the brain off and state 7 does nothing. It returns early, so
  // it gets no hit spheres and no shadow here.
  if (w->type == 1) {
    family_work::ar(*w) = family_work::ar_h(*w) = 0.0f;
    w->flg = (w->flg & ~0x17Eu) | kPassive;
    w->stflg |= 0x8u;
    w->flg2 &= ~0x1u;
    w->car = family_work::car_h(*w) = 0.0f;
    w->hp = 80;
    reset_record(w, "EXP0-Block (en21.c:175)");
    w->mtn_no = kWalk;
    family_work::mtn_flg(*w) = 0;
    w->frm_no = w->mtn_add = 0;
    w->hokan_rate = w->hokan_count = 0;
    set_modes(w, 1, 0, 7, 0);
    return;
  }
  family_work::ar(*w) = 4.0f;
  family_work::ar_h(*w) = 1.0f;
  w->flg = (w->flg | 0x178u) & ~(kPassive | kHit | kDead);
  w->flg2 |= 0x40u;
  w->stflg &= ~0x8u;
  w->aox = w->aoy = 0.0f;
  w->aoz = 0.8f;
  w->car = 2.0f;
  family_work::car_h(*w) = 1.0f;
  std::int32_t mode = 0;
  const auto game_mode = module_slot<GameMode>(1);
  // A mode other than 0 gives 50 hit points, mode 0 gives 80. If the slot is missing or returns 0,
  // hp keeps the value it had before.
  if (game_mode && game_mode(&mode))
    w->hp = mode != 0 ? 50 : 80;
  else
    report(w, "sys->gm_mode (en21.c:210)");
  reset_record(w, "EXP0-Block (en21.c:219)");
  family_work::joint_count(*w) = 4;
  w->mtn_no = kWalk;
  w->mdflg &= ~0x20u;
  std::uint8_t* joints = family_work::joint_list(*w);
  joints[0] = 0;
  joints[1] = 255;
  w->hokan_rate = 0x10000;
  w->hokan_count = 0;
  w->mtn_add = 0x10000;
  family_work::mtn_flg(*w) = 0;
  set_modes(w, 1, 1, 1, 0);
  family_work::capsule_tbl(*w) = kCapsules;
  w->frm_no = rnd_mod(w, 19);
  // The flag keeps a repeated init from starting a second shadow. It is set after the report too,
  // so a missing service is not tried again.
  if (!(w->flg & kShadowMade)) {
    if (const auto shadow = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::effect_slot_start))
      shadow(kShadow, w, 4, 3.0f, 1.0f, 4.0f);
    else
      report(w, "gkSetShadow");
    w->flg |= kShadowMade;
  }
}

void gkEne21_Move(ORVEK_ENEMY_WORK* w) {
  using namespace en21;
  // The brain runs first and may change the state for this same tick. It ignores a tick with a
  // pending hit, which hit_check then handles.
  if (w->mode1 == 1) gkEne21_BR00(w);
  hit_check(w);
  // A bite or a death may just have changed mode0, and mode2 then belongs to another table, so no
  // walking state may run.
  if (w->mode0 != 1) return;
  if (w->mode2 < 9)
    kMoveMode2[w->mode2](w);
  else
    report(w, "gkEne21_MoveMode2");
}

void gkEne21_Damage(ORVEK_ENEMY_WORK* w) { en21::hit_check(w); }

void gkEne21_Nage(ORVEK_ENEMY_WORK* w) {
  if (w->mode2 == 0)
    gkEne21_NG00(w);
  else
    en21::report(w, "gkEne21_NageMode2");
}

void gkEne21_Die(ORVEK_ENEMY_WORK* w) {
  if (w->mode2 == 0)
    gkEne21_DD00(w);
  else
    en21::report(w, "gkEne21_DieMode2");
}

void gkEne21_BR00(ORVEK_ENEMY_WORK* w) {
  using namespace en21;
  ORVEK_EN21* e = ext(w);
  if (!e) return report(w, "EXP0-Block (en21.c:297)");
  Player p{};
  if (!read_player(w, p)) return;
  // On these conditions the record keeps its last distance, bearing and in_front, and gkEne21_MV01
  // goes on using that in_front.
  if ((p.stflg & 0x80000000u) || family_work::attacks_off(p) || (p.flg & 0x6u) || (w->flg & kHit)) return;
  e->pl_dist = family_steps::hdist(w->px, w->pz, p.px, p.pz);
  e->tgt_x = p.px, e->tgt_y = p.py, e->tgt_z = p.pz;
  // Taken from the player to the work, because gkEne21_Walk subtracts sine and cosine. With the
  // work at z 0 and the player at z -10 on the same x, the bearing is 0, and heading 0 walks
  // towards -z.
  const std::int32_t bearing = angle_units(std::atan2(static_cast<double>(w->px - p.px), static_cast<double>(w->pz - p.pz)));
  // Wrapping to 16 bits gives the shorter way round: bearing 32000 and heading -32000 differ by
  // 64000, which becomes -1536.
  e->pl_dir = s16(std::int64_t{bearing} - w->ay);
  // 18204 units are about 100 degrees, so in front covers a little more than the half circle
  // ahead.
  e->in_front = std::abs(e->pl_dir) < 18204 ? 1 : 0;
  if (!e->in_front || e->keep_off != 0 || !(e->pl_dist < 5.5f)) return;
  // The bite needs the player within about 5 degrees. A pl_dir of 2000 selects state 5, whose turn
  // of 1274 leaves 726 if neither moves, and the next tick bites. That turn is narrower than the
  // window of -909 to 909, so it can't jump across.
  if (std::abs(e->pl_dir) >= 910) {
    set_modes(w, 1, 1, e->pl_dir > 0 ? 5 : 4, 0);
    return;
  }
  // The modes are set before the call, so the bite's first step runs in this tick and already
  // finds mode0 2.
  set_modes(w, 2, 0, 0, 0);
  gkEne21_NG00(w);
}

void gkEne21_SetWalkMotion(ORVEK_ENEMY_WORK* w) {
  using namespace en21;
  // A walk in progress keeps its frame, so changing between walking states does not interrupt the
  // gait.
  if (w->mtn_no == kWalk) return;
  w->mtn_no = kWalk;
  w->hokan_count = 3;
  w->hokan_rate = kHalf;
  w->frm_no = rnd_mod(w, 19);
}

float gkEne21_GetSpdAdd(ORVEK_ENEMY_WORK* w) {
  // The frame counter holds 65536 units a frame: 196608 is frame 3, which gives -0.2 and so a slow
  // walk of 0.3.
  const std::int32_t frame = w->frm_no / 65536;
  if (frame < 0 || frame > 18) {
    en21::report(w, "En21SpdAddTbl[frm_no / 65536] ausserhalb");
    return 0.0f;
  }
  return En21SpdAddTbl[frame];
}

// The result can be 0 after the report, so a caller that divides by it has to test it first, as
// gkEne21_MV06 does.
std::int32_t gkEne21_GetFrameCount(ORVEK_ENEMY_WORK* w, std::int32_t motion) {
  const auto frames = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frames);
  const std::int32_t n = frames ? frames(w, motion) : 0;
  if (n == 0) en21::report(w, "mnwP[mtn_no].frm_num");
  return n;
}

void gkEne21_Walk(ORVEK_ENEMY_WORK* w) {
  w->px -= en21::sin_a(w->ay) * w->spd;
  w->pz -= en21::cos_a(w->ay) * w->spd;
}

void gkEne21_MV00(ORVEK_ENEMY_WORK* w) {
  using namespace en21;
  walk_entry(w, 0.05f);
  gkEne21_Walk(w);
  // The timer starts at 10 or more, so the spark and chirp come on the way down and not at the
  // state's start.
  if (w->ct0 == 8) {
    gkEne21_SetSparkEff(w, 1, 3, 0);
    gkEne21_PlaySE(w, kChirpSound);
  }
  if (walk_tail(w, false)) to_approach(w);
}

void gkEne21_MV01(ORVEK_ENEMY_WORK* w) {
  using namespace en21;
  walk_entry(w, -1.0f);
  gait_speed(w);
  gkEne21_Walk(w);
  maybe_mark(w);
  ORVEK_EN21* e = ext(w);
  if (!e) return report(w, "EXP0-Block (en21.c:415)");
  // When the brain last found the player outside the front range, the approach gives way to a slow
  // turn, left or right at random.
  if (!e->in_front) {
    set_modes(w, 1, 1, static_cast<std::uint8_t>(2 + (rnd(w) & 1)), 0);
    return;
  }
  Player p{};
  if (!read_player(w, p)) return;
  const NJS_VECTOR from{w->px, w->py, w->pz}, goal{p.px, p.py, p.pz};
  NJS_VECTOR target = goal, point{};
  if (const auto route = module_slot<RouteCheck>(0)) {
    // A result of 255 keeps the player's own position as the target. Any other result heads for
    // the point the route check filled in.
    if (route(&from, &goal, &point) != 255) target = point;
  } else {
    report(w, "gkCheckRoute (rutchk.c:5)");
  }
  e->tgt_x = target.x;
  e->tgt_z = target.z;
  // The turn follows this tick's step, so it takes effect with the next one. 728 units are about 4
  // degrees.
  w->ay = add_angle(w->ay, gkEne_GetTurnToward(w, target.x, target.z, 728));
  if (!walk_tail(w, true)) return;
  // Of ten draws, seven continue the approach with a new timer, and one each goes to the pause of
  // state 0 and the turns of states 3 and 2.
  static constexpr std::uint8_t kNext[10] = {0, 3, 2, 1, 1, 1, 1, 1, 1, 1};
  set_modes(w, 1, 1, kNext[rnd_mod(w, 10)], 0);
}

namespace en21 {
namespace {

// The slow turns: the gait's speed, a turn of 728 a tick, the walk and a mark.
void slow_turn(ORVEK_ENEMY_WORK* w, std::int32_t turn) {
  walk_entry(w, -1.0f);
  gait_speed(w);
  // Unlike in the approach, the heading changes before the step. At about 4 degrees a tick, a
  // timer of 10 to 19 turns the work by roughly 40 to 80 degrees.
  w->ay = add_angle(w->ay, turn);
  gkEne21_Walk(w);
  maybe_mark(w);
  if (walk_tail(w, true)) to_approach(w);
}

// The fast turns toward the player: 0.05 set once, 1274 a tick.
void fast_turn(ORVEK_ENEMY_WORK* w, std::int32_t turn) {
  // The low speed makes this nearly a turn on the spot. While the brain keeps selecting the state
  // it clears mode3, so speed and timer are set afresh each tick.
  walk_entry(w, 0.05f);
  w->ay = add_angle(w->ay, turn);
  gkEne21_Walk(w);
  if (walk_tail(w, true)) to_approach(w);
}

}  // namespace
}  // namespace en21

void gkEne21_MV02(ORVEK_ENEMY_WORK* w) { en21::slow_turn(w, -728); }
void gkEne21_MV03(ORVEK_ENEMY_WORK* w) { en21::slow_turn(w, 728); }
void gkEne21_MV04(ORVEK_ENEMY_WORK* w) { en21::fast_turn(w, -1274); }
void gkEne21_MV05(ORVEK_ENEMY_WORK* w) { en21::fast_turn(w, 1274); }

void gkEne21_MV06(ORVEK_ENEMY_WORK* w) {
  using namespace en21;
  if (w->mode3 == 0) {
    const std::uint32_t walls = gkEne21_CheckWalls(w, 3.0f);
    std::int32_t motion = 0;
    // Bit 0x8 is the probe behind. With a wall there the work makes a quarter turn, away from a
    // side that is also blocked. With both sides blocked it goes back to the approach, and with
    // the back free it makes a half turn.
    if (walls & 0x8u) {
      const bool left = (walls & 0x2u) != 0, right = (walls & 0x4u) != 0;
      if (left && right) return to_approach(w);
      motion = left ? 2 : right ? 1 : 1 + (rnd(w) & 1);
      w->mode3 = 1;
    } else {
      motion = 1 + (rnd(w) & 1);
      w->mode3 = 2;
    }
    w->mtn_no = motion;
    w->ct0 = gkEne21_GetFrameCount(w, motion);
    w->frm_no = 0;
    w->hokan_count = 3;
    w->hokan_rate = kHalf;
  }
  if (w->mode3 != 1 && w->mode3 != 2) return;
  const std::int32_t d = gkEne21_GetFrameCount(w, w->mtn_no);
  if (d != 0) {
    // The whole turn is spread over the motion's frames. With 30 frames, 0x4000 gives 546 a tick
    // and 0x8000 gives 1092; the division drops the remainder.
    const std::int32_t t = w->mode3 == 1 ? 0x4000 : 0x8000;
    if (w->mtn_no == 1) w->ay = add_angle(w->ay, -(t / d));
    if (w->mtn_no == 2) w->ay = add_angle(w->ay, t / d);
  }
  crawl_sound(w);
  if (count_down(w->ct0)) to_approach(w);
}

std::uint32_t gkEne21_CheckWalls(ORVEK_ENEMY_WORK* w, float range) {
  using namespace en21;
  const auto touches = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::wall_in_way);
  // Without the service the result is 0, which reads as no wall, so gkEne21_MV06 then makes its
  // half turn.
  if (!touches) {
    report(w, "gkCheckWallType");
    return 0;
  }
  struct Probe {
    std::int32_t offset;
    std::uint32_t bit;
  };
  // Each probe is an offset from the heading: ahead, a quarter turn to the minus side, a quarter
  // turn to the plus side, and behind.
  static constexpr Probe kProbes[4] = {{0, 0x1}, {-0x4000, 0x2}, {0x4000, 0x4}, {-0x8000, 0x8}};
  std::uint32_t bits = 0;
  for (const Probe& probe : kProbes) {
    const std::int32_t a = add_angle(w->ay, probe.offset);
    // Points lie at distance 1, 3 and so on up to the range, so a range of 3 tests two in each
    // direction. The first touch sets the bit and ends that direction.
    for (float d = 1.0f; d <= range; d += 2.0f) {
      const NJS_VECTOR at{w->px - d * sin_a(a), w->py, w->pz - d * cos_a(a)};
      if (touches(&at, w->flg, family_work::ar(*w), family_work::ar_h(*w))) {
        bits |= probe.bit;
        break;
      }
    }
  }
  return bits;
}
